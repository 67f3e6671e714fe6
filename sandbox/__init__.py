"""Stand-in fleet service that Vantrel's integration tests and demo run against."""
