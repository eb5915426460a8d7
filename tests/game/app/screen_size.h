#pragma once
// The screen the application's drawing tests run on: the smallest one the
// game offers.

namespace app_test {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

}  // namespace app_test
