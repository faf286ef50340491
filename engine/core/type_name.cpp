/*
 * Turns a type's runtime name into readable text with the C++ ABI demangler, falling back to the
 * raw name, and can cut off its leading namespaces.
 */
#include "engine/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine::core {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
  // The demangler allocates with malloc, so free releases it; null after a failure is fine too.
  std::free(demangled);
  return name;
}

std::string ShortTypeName(const std::type_info& type) {
  std::string name = TypeName(type);
  // Strip namespaces outside any template arguments: "a::B<c::D>" -> "B<c::D>".
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace engine::core
