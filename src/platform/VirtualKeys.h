#pragma once
// Virtual-key codes. The game's key map (the input object) is written in these numbers; the
// backends translate their own key identifiers into them.

namespace platform::vk {
constexpr int Back = 0x08, Tab = 0x09, Clear = 0x0C, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12;
constexpr int Pause = 0x13, Capital = 0x14, Escape = 0x1B, Space = 0x20;
constexpr int Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24;
constexpr int Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28;
constexpr int Insert = 0x2D, Delete = 0x2E;
constexpr int Digit0 = 0x30;   // '0'..'9' are 0x30..0x39
constexpr int A = 0x41;        // 'A'..'Z' are 0x41..0x5A
constexpr int Numpad0 = 0x60;  // numeric pad 0..9 are 0x60..0x69
constexpr int Multiply = 0x6A, Add = 0x6B, Separator = 0x6C, Subtract = 0x6D, Decimal = 0x6E, Divide = 0x6F;
constexpr int F1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int F4 = 0x73, F5 = 0x74, F8 = 0x77, F9 = 0x78, F10 = 0x79, F12 = 0x7B;
constexpr int LShift = 0xA0, RShift = 0xA1, LControl = 0xA2, RControl = 0xA3, LMenu = 0xA4, RMenu = 0xA5;
constexpr int Count = 256;

constexpr int Letter(char upper) { return A + (upper - 'A'); }
constexpr int Digit(int n) { return Digit0 + n; }
constexpr int Numpad(int n) { return Numpad0 + n; }
}  // namespace platform::vk
