#pragma once

// simdjson's element type, declared only: a header that merely names it in a declaration (the
// records' readers) need not include <simdjson.h>, which costs every file that includes it about
// two seconds of compile time. simdjson declares it directly in simdjson::dom (no inline or
// implementation namespace), so this declaration names the same class. The files that read
// elements include json/json_reader.h.

namespace simdjson::dom {
class element;
} // namespace simdjson::dom
