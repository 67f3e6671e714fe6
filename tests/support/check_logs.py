#!/usr/bin/env python3
"""Fails when a secret reached a test's log: the sandbox's client secret and demo password, and
every token or password the tests recorded in secrets.txt while they ran."""
import pathlib
import sys

out = pathlib.Path(sys.argv[1])
secrets = {"sandbox-secret", "Demo-Pass-2026"}
secrets_file = out / "secrets.txt"
if secrets_file.exists():
    secrets.update(s for s in secrets_file.read_text(encoding="utf-8").splitlines() if len(s) >= 6)

logs = sorted((out / "logs").glob("*.txt"))
if not logs:
    # No log at all means the logging set-up broke, not that the logs are clean.
    print(f"no test logs under {out / 'logs'}")
    sys.exit(1)
found = []
for log in logs:
    for number, line in enumerate(log.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
        for secret in secrets:
            if secret in line:
                found.append(f"{log.name}:{number}: holds a secret ({secret[:3]}...)")
print(f"checked {len(logs)} logs for {len(secrets)} secrets")
for f in found:
    print(f)
sys.exit(1 if found else 0)
