#pragma once
#include <cstdint>

// Named limits of the Windows stand-ins.
namespace KvoWin {

// Largest device-independent bitmap, width times height (8192 x 8192); bitmaps beyond it are
// refused before anything is allocated for them.
inline constexpr uint64_t kMaxDibPixels = uint64_t{1} << 26;

// Largest picture data OLE picture loading reads from a stream or a file: a bitmap of
// kMaxDibPixels at 32 bits with room for its headers and colour table.
inline constexpr uint64_t kMaxPictureBytes = kMaxDibPixels * 4 + (uint64_t{1} << 20);

// Playing an enhanced metafile back draws its bitmap records over at most this many times the
// area it is played into; further records are passed over, so that many small records stretched
// over a large bitmap cannot make the drawing take without bound.
inline constexpr uint64_t kMaxPlaybackCoverage = 16;

// Largest metafile a recording grows to; further drawing fails.
inline constexpr uint64_t kMaxMetafileBytes = uint64_t{1} << 30;

// Largest message the browser engine may send (a screenshot of the largest view in base64, with
// room to spare); a longer one ends the engine's session.
inline constexpr uint64_t kMaxBrowserMessageBytes = uint64_t{512} << 20;
// How long the engine may take to answer one command, and to end after it was asked to close.
inline constexpr int kBrowserReplyTimeoutMs = 30000;
inline constexpr int kBrowserCloseTimeoutMs = 3000;

}  // namespace KvoWin
