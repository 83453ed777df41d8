#pragma once
// Names under which the host registers its plugins, in registration order.

namespace os::plugins {

inline constexpr const char kBackendAuth[] = "backend_auth";
inline constexpr const char kBackendCore[] = "backend_core";
inline constexpr const char kUserVerification[] = "user_verification";
inline constexpr const char kPrinting[] = "printing";
inline constexpr const char kSharing[] = "sharing";
inline constexpr const char kSqliteLibrary[] = "sqlite_library";
inline constexpr const char kUrlOpening[] = "url_opening";

}  // namespace os::plugins
