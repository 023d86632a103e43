#pragma once
// The C functions handed to plug-ins. Each refuses a null pointer and does
// nothing while no plug-in set is live (before loading or after unloading).

#include "quarvel/plugin.h"

#include <cstdint>

namespace quarvel::plugins::callbacks {

extern "C" {
void AddAction(std::int32_t code, const char* name, const char* unused, const std::uint8_t* types,
               std::int32_t highIndex, std::uint8_t count);
void AddFile(const char* first, const char* second);
void GetVariable(const char* name, char** value);
void SetVariable(const char* name, const char* value);
void PlayAction(const char* script);
qvBool InterfaceAccess(std::int32_t request, char** text);
void AddEffect(std::int32_t id, const char* name);
}

} // namespace quarvel::plugins::callbacks
