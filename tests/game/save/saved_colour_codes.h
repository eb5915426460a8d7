#pragma once
// A colour code as saves before version 125 store it (head, code, three
// parameter bytes) and as it is now (head, length, code, parameters).

#include <string>

namespace save_test {

inline const std::string kOldCode("\x01\x02\x0E\x0F\x32", 5);
inline const std::string kCurrentCode("\x01\x06\x02\x0E\x0F\x32", 6);

}  // namespace save_test
