// Words whose double-byte characters end in a byte of 0x40 to 0x7E: "\" (表 955C, ソ 835C in 932;
// 許 B35C, 功 A55C in 950), "_" (ダ 835F), "[" (ー 815B), "{" (本 967B), a capital letter (カ 834A, ク 834E), as the
// project's files hold them. Each test steps them through what it reads of a name or a path.
#pragma once

#include <string>

namespace qvtest {

struct TrailByteName {
  unsigned codePage;
  std::string word;      // in the code page
  const char* shown;     // UTF-8, for the failure message
};

inline const TrailByteName kTrailByteNames[] = {
    {932, "\x95\x5C\x8E\xA6", "表示"},
    {932, "\x83\x5C\x81\x5B\x83\x67", "ソート"},
    {932, "\x83\x74\x83\x48\x83\x8B\x83\x5F", "フォルダ"},
    {932, "\x83\x4A\x83\x45\x83\x93\x83\x67", "カウント"},
    {932, "\x8F\x5C", "十"},
    {932, "\x94\x5C", "能"},
    {932, "\x97\x5C", "予"},
    {932, "\x93\xFA\x96\x7B\x83\x4E\x83\x89\x83\x58", "日本クラス"},
    // Lead bytes F0 to FC, the last second byte "\\" (纊 FA5C).
    {932, "\xFB\xFC\xFA\xB1\xFA\x5C", "髙﨑纊"},
    // A run of bytes that can all lead: read from its start, three characters.
    {932, "\x88\x9F\x88\x9F\x88\x9F", "亜亜亜"},
    {950, "\xB3\x5C", "許"},
    {950, "\xA5\x5C\xAF\xE0", "功能"},
};

}  // namespace qvtest
