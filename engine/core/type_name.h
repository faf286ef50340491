#pragma once
// Readable type names for log lines.
#include <string>
#include <typeinfo>

namespace engine::core {

// The demangled name with namespaces, e.g. "game::GameManager".
std::string TypeName(const std::type_info& type);
// Without namespaces, e.g. "GameManager".
std::string ShortTypeName(const std::type_info& type);

template <class T>
std::string ShortTypeName() {
  return ShortTypeName(typeid(T));
}

}  // namespace engine::core
