#pragma once
// Window placement shared by every backend, kept free of toolkit types so it
// can be checked without a display.

namespace korvelin::platform {

struct Position {
  int x = 0;
  int y = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

// Top-left corner that centres a width x height window on a screen of
// screen_width x screen_height: SW/2 - W/2 and SH/2 - H/2 computed with
// fractions and truncated toward zero (801 x 600 and 800 x 600 both put a
// 350 x 120 window at 225, 240).
constexpr Position centred_position(int screen_width, int screen_height, int width, int height) {
  return {static_cast<int>(screen_width / 2.0 - width / 2.0),
          static_cast<int>(screen_height / 2.0 - height / 2.0)};
}

}  // namespace korvelin::platform
