// The window title and the start-up failure messages, as the game stores them: Shift_JIS bytes.
#pragma once

// "もくりん Ver1.00"
inline constexpr const char kWindowTitle[] = "\x82\xE0\x82\xAD\x82\xE8\x82\xF1 Ver1.00";
inline constexpr const char kWindowClass[] = "Generic Game SDK Window";
// "Direct3D の作成に失敗しました。"
inline constexpr const char kMessageA[] =
    "Direct3D \x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";
// "DirectX9が初期化できません。" / "未対応のパソコンと思われます。"
inline constexpr const char kMessageB[] =
    "DirectX9\x82\xAA\x8F\x89\x8A\xFA\x89\xBB\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x0A\x96\xA2\x91\xCE\x89\x9E\x82\xCC\x83p\x83\x5C\x83R\x83\x93\x82\xC6\x8Ev\x82\xED\x82\xEA\x82\xDC\x82\xB7\x81"
    "B";
inline constexpr const char kErrorCaption[] = "ERROR";
