// Why the file behind the registry refused the last call that returned ERROR_BADDB, for a program
// that tells a refusal in words rather than by its number.
#pragma once

#include <string>

namespace reg {

// The file named and why it could not be used ("The registry file '...' could not be used:
// database is locked."); empty before any such call.
std::string StoreFailureText();

}  // namespace reg
