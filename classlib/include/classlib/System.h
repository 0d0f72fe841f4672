// The class library's basic types: objects, callbacks, strings and colours.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

namespace cls {

// Every component and control is a Qt object; handlers take the sender as one.
// @{
using TObject = QObject;
using TComponent = QObject;
// @}

// A bound method taking the sender; unassigned when empty.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The counted 8-bit string all text passes in; it may hold zero bytes.
using AnsiString = std::string;

// 0x00BBGGRR for plain colours; system colours have the top bit set and name
// an entry of the system's palette (resolved by ColorToRGB).
using TColor = std::int32_t;

// The plain colours.
// @{
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
// @}

// The system colours: clSystemColor, the top bit, with the palette entry.
// @{
inline constexpr TColor clSystemColor = static_cast<TColor>(0x80000000u);
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
// @}

// The RGB value (0x00BBGGRR) of `Color`; a system colour becomes its current value.
std::int32_t ColorToRGB(TColor Color);

}  // namespace cls
