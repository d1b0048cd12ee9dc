// modConvertNumbers: whole numbers between binary, octal, decimal and hexadecimal, for the
// converter on the General Options dialog's Misc. page. Each check tells the user why a number
// cannot be converted ("Value invalid!", "Value too large!") and refuses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The number converted from one base to another (2, 8, 10 or 16): decimal digits for base 10,
// the digits of the other bases otherwise; "" for equal or unknown bases. nullopt when the
// number failed its check, which has then shown its message.
std::optional<std::string> Num2Num(std::string_view number, int fromBase, int toBase);

bool CheckBin(std::string_view number);
bool CheckOct(std::string_view number);
bool CheckDec(std::string_view number);
bool CheckHex(std::string_view number);

long Bin2Dec(std::string_view number);
long Oct2Dec(std::string_view number);
long Hex2Dec(std::string_view number);
// Negative values come out as their 32-bit two's complement, as Hex and Oct give them.
std::string Dec2Bin(long value);
std::string Dec2Oct(long value);
std::string Dec2Hex(long value);
std::string Bin2Oct(std::string_view number);
std::string Bin2Hex(std::string_view number);
std::string Oct2Bin(std::string_view number);
std::string Oct2Hex(std::string_view number);
std::string Hex2Bin(std::string_view number);
std::string Hex2Oct(std::string_view number);

// Key filters of the number box: the key code when admitted, 0 to drop it. Both admit the edit
// keys (Ctrl+C, Backspace, Ctrl+V, Ctrl+X, Delete).
int OctalNumbers_Only(int keyAscii);
int HexChars_Only(int keyAscii);

}  // namespace qv
