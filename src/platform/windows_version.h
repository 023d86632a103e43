#pragma once
// The Windows version the player presents to publications: the NT family,
// version 5.1, build 2600. System variables, the registry's pre-filled
// version keys and the "NT family or not" decisions all read it here.

namespace quarvel::platform {

inline constexpr int kWindowsPlatformId = 2; // the NT family
inline constexpr int kWindowsMajorVersion = 5;
inline constexpr int kWindowsMinorVersion = 1;
inline constexpr int kWindowsBuildNumber = 2600;
inline constexpr const char* kWindowsVersionText = "5.1";

} // namespace quarvel::platform
