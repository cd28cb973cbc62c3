/*
 * Turns the byte stream from a WebSocket server into messages and control events, and builds the
 * masked frames a client sends. To read, the caller takes free space from Prepare, reports what
 * came with Commit, then calls Parse, which passes finished frames to the sink and leaves a
 * partial one buffered for the next round. Through _needed, Parse tells Prepare how large that
 * partial frame will be. Text runs through a UTF-8 checker that keeps its place between calls and
 * shares its character test with the stand-alone validation and repair functions. The writing
 * functions are static and use none of this state.
 */
#include "engine/net/WebSocketFrameCodec.h"

#include <algorithm>
#include <cstring>

namespace zob::engine {

namespace {

constexpr std::size_t kInitialCapacity = 64 * 1024;
constexpr std::size_t kMinRead = 16 * 1024;  // never ask the socket for less than this
// Two fixed bytes, up to eight of extended length and four of mask key.
constexpr std::size_t kMaxHeader = 14;

std::uint16_t Be16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

std::uint64_t Be64(const unsigned char* p) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

WebSocketFrameCodec::WebSocketFrameCodec(std::size_t maxMessageBytes, Messages messages)
    : _maxMessage(maxMessageBytes), _textOnly(messages == Messages::TextOnly) {}

WebSocketFrameCodec::~WebSocketFrameCodec() = default;

// With 40,000 bytes held of a 100,010-byte frame, a 64 KiB buffer is too small; doubling it to
// 131,072 leaves room for the rest. The span points into the buffer, so a later Prepare may
// invalidate it.
std::span<char> WebSocketFrameCodec::Prepare() {
    std::size_t used = _end - _begin;
    std::size_t want = std::max({_needed, used + kMinRead, kInitialCapacity});
    if (want > _capacity) {
        // Doubling stops near the largest frame allowed, but `want` wins when it is larger, so
        // appending a lot without parsing still finds space.
        std::size_t capacity = std::max(want, std::min(_capacity * 2, _maxMessage + kMaxHeader + kMinRead));
        auto bigger = std::make_unique<char[]>(capacity);
        if (used) std::memcpy(bigger.get(), _buffer.get() + _begin, used);
        _buffer = std::move(bigger);
        _capacity = capacity;
        _begin = 0;
        _end = used;
    } else if (_capacity - _end < std::max(kMinRead, _needed > used ? _needed - used : 0)) {
        // Only the tail of a partial frame is moved, never more than one frame.
        if (used) std::memmove(_buffer.get(), _buffer.get() + _begin, used);
        _begin = 0;
        _end = used;
    }
    return {_buffer.get() + _end, _capacity - _end};
}

void WebSocketFrameCodec::Commit(std::size_t bytes) { _end = std::min(_capacity, _end + bytes); }

void WebSocketFrameCodec::Append(std::string_view bytes) {
    while (!bytes.empty()) {
        auto space = Prepare();
        std::size_t n = std::min(space.size(), bytes.size());
        std::memcpy(space.data(), bytes.data(), n);
        Commit(n);
        bytes.remove_prefix(n);
    }
}

// Parse may meet the same frame several times while it fills up, and _frameChecked lets each pass
// feed only the new bytes: if 10 payload bytes came first and 25 are there now, only the last 15
// are fed. A continuation frame does not reset the checker, since a character may straddle two
// fragments.
bool WebSocketFrameCodec::CheckText(int opcode, std::string_view payloadSoFar) {
    if (opcode == 1 && _frameChecked == 0) _utf8.Reset();  // a new text message
    const bool ok = _utf8.Feed(payloadSoFar.substr(_frameChecked));
    _frameChecked = payloadSoFar.size();
    return ok;
}

// The non-zero _failCode makes a failure permanent: later calls to Parse return Failed before
// looking at the buffer.
WebSocketFrameCodec::Status WebSocketFrameCodec::Fail(int code, const char* reason) {
    _failCode = code;
    _failReason = reason;
    return Status::Failed;
}

WebSocketFrameCodec::Status WebSocketFrameCodec::Parse(Sink& sink) {
    if (_failCode) return Status::Failed;
    // Stays 0 when the loop stops at an incomplete header; Prepare then falls back on its minimum
    // sizes.
    _needed = 0;
    while (_end - _begin >= 2) {
        const auto* p = reinterpret_cast<const unsigned char*>(_buffer.get() + _begin);
        const std::size_t available = _end - _begin;
        const bool fin = p[0] & 0x80;
        const int op = p[0] & 0x0F;
        if (p[0] & 0x70) return Fail(1002, "reserved bits set");
        if (p[1] & 0x80) return Fail(1002, "masked frame from the server");
        std::size_t header = 2;
        std::uint64_t length = p[1] & 0x7F;
        // 126 and 127 are not lengths but announce two or eight length bytes. A 200-byte payload
        // comes as 126, 0x00, 0xC8 and starts at offset 4. If those bytes are still missing,
        // _begin stays put and the header is read again from its start next time.
        if (length == 126) {
            if (available < 4) break;
            header = 4;
            length = Be16(p + 2);
            if (length < 126) return Fail(1002, "frame length not minimally encoded");
        } else if (length == 127) {
            if (available < 10) break;
            header = 10;
            length = Be64(p + 2);
            if (length >> 63) return Fail(1002, "frame length out of range");
            if (length <= 0xFFFF) return Fail(1002, "frame length not minimally encoded");
        }
        const bool control = op & 0x8;
        if (control) {
            if (op != 8 && op != 9 && op != 10) return Fail(1002, "unknown opcode");
            if (!fin) return Fail(1002, "fragmented control frame");
            if (length > 125) return Fail(1002, "control frame too long");
        } else {
            if (op != 0 && op != 1 && op != 2) return Fail(1002, "unknown opcode");
            if (op == 0 && !_inMessage) return Fail(1002, "continuation frame without a message");
            if (op != 0 && _inMessage) return Fail(1002, "new message inside a fragmented one");
            // A skipped binary message is measured by _droppedBytes, because _message stays empty
            // for it. The limit is tested on the header, before the buffer is grown for an
            // oversized payload.
            const std::uint64_t sofar = op != 0 ? 0 : _messageBinary && _textOnly ? _droppedBytes : _message.size();
            if (length > _maxMessage || sofar + length > _maxMessage) return Fail(1009, "message too big");
        }
        const bool text = op == 1 || (op == 0 && !_messageBinary);
        // The header is complete at this point, so the subtraction cannot wrap.
        if (available - header < length) {
            _needed = header + static_cast<std::size_t>(length);
            // Text is checked as it arrives, so a bad byte fails the connection before the frame is whole.
            const std::string_view arrived(reinterpret_cast<const char*>(p) + header, available - header);
            if (text && !CheckText(op, arrived)) return Fail(1007, "text message is not valid UTF-8");
            break;
        }
        const std::string_view payload(reinterpret_cast<const char*>(p) + header, static_cast<std::size_t>(length));
        // The frame counts as handled from here, yet `payload` still points into the buffer: a
        // sink must not call Prepare or Append on this codec, which could move or free those
        // bytes.
        _begin += header + static_cast<std::size_t>(length);
        if (text && !CheckText(op, payload)) return Fail(1007, "text message is not valid UTF-8");
        _frameChecked = 0;
        // A character may be split between fragments but not left unfinished by the last one: a
        // final frame ending in 0xC3 passes CheckText and fails here.
        if (text && fin && !_utf8.AtBoundary()) return Fail(1007, "text message is not valid UTF-8");

        switch (op) {
            case 1:
            case 2:
                if (fin) {
                    if (op == 2 && _textOnly) sink.OnBinaryDropped(payload.size());
                    else sink.OnMessage(payload, op == 2);
                } else {
                    _inMessage = true;
                    _messageBinary = op == 2;
                    _message.clear();
                    _droppedBytes = 0;
                    if (_messageBinary && _textOnly) _droppedBytes = payload.size();
                    else _message.assign(payload);
                }
                break;
            case 0:
                if (_messageBinary && _textOnly) _droppedBytes += payload.size();
                else _message.append(payload);
                if (fin) {
                    _inMessage = false;
                    if (_messageBinary && _textOnly) sink.OnBinaryDropped(_droppedBytes);
                    else sink.OnMessage(_message, _messageBinary);
                    // Cleared only after the sink returns, since the view it was given points into
                    // _message.
                    _message.clear();
                }
                break;
            // Control frames may arrive between the fragments of a message, so these cases leave
            // _message and _inMessage alone.
            case 9: sink.OnPing(payload); break;
            case 10: sink.OnPong(); break;
            case 8: {
                if (payload.size() == 1) return Fail(1002, "close frame with a one-byte payload");
                int code = 0;
                std::string_view reason;
                if (payload.size() >= 2) {
                    code = Be16(reinterpret_cast<const unsigned char*>(payload.data()));
                    if (!IsValidCloseCode(code)) return Fail(1002, "invalid close code");
                    reason = payload.substr(2);
                    if (!IsValidUtf8(reason)) return Fail(1007, "close reason is not valid UTF-8");
                }
                sink.OnClose(code, reason);
                return Status::Closed;
            }
        }
    }
    // With nothing left over, starting again at the front spares Prepare a move.
    if (_begin == _end) _begin = _end = 0;
    return Status::Ok;
}

// Builds the frame in place behind whatever `out` already holds. `payload` must not point into
// `out`, because the resize can move its storage.
void WebSocketFrameCodec::AppendFrame(std::string& out, Opcode opcode, std::string_view payload,
                                      const std::uint8_t mask[4]) {
    unsigned char header[kMaxHeader];
    std::size_t h = 0;
    header[h++] = static_cast<unsigned char>(0x80 | static_cast<unsigned>(opcode));
    const std::uint64_t n = payload.size();
    // Picks the shortest length form, the rule Parse also demands of the server: 125 bytes need
    // one length byte, 126 need three and 65,536 need nine.
    if (n < 126) {
        header[h++] = static_cast<unsigned char>(0x80 | n);
    } else if (n <= 0xFFFF) {
        header[h++] = 0x80 | 126;
        header[h++] = static_cast<unsigned char>(n >> 8);
        header[h++] = static_cast<unsigned char>(n);
    } else {
        header[h++] = 0x80 | 127;
        for (int i = 7; i >= 0; --i) header[h++] = static_cast<unsigned char>(n >> (8 * i));
    }
    std::memcpy(header + h, mask, 4);
    h += 4;
    const std::size_t start = out.size();
    out.resize(start + h + payload.size());
    char* dst = out.data() + start;
    std::memcpy(dst, header, h);
    dst += h;
    // Eight bytes at a time: the key repeats every four, so doubling it lines up with the payload.
    std::uint64_t key8;
    std::uint8_t key[8] = {mask[0], mask[1], mask[2], mask[3], mask[0], mask[1], mask[2], mask[3]};
    std::memcpy(&key8, key, 8);
    std::size_t i = 0;
    for (; i + 8 <= payload.size(); i += 8) {
        std::uint64_t v;
        std::memcpy(&v, payload.data() + i, 8);
        v ^= key8;
        std::memcpy(dst + i, &v, 8);
    }
    // i is a multiple of 8 here, so the mask starts again at mask[0]: of 20 bytes, the loop above
    // handles 0 to 15 and this one 16 to 19.
    for (; i < payload.size(); ++i) dst[i] = static_cast<char>(payload[i] ^ mask[i & 3]);
}

void WebSocketFrameCodec::AppendCloseFrame(std::string& out, int code, const std::uint8_t mask[4]) {
    if (code == 0) return AppendFrame(out, Opcode::Close, {}, mask);
    // High byte first: 1000 becomes 0x03 0xE8.
    const char payload[2] = {static_cast<char>((code >> 8) & 0xFF), static_cast<char>(code & 0xFF)};
    AppendFrame(out, Opcode::Close, std::string_view(payload, 2), mask);
}

// 1005 and 1006 fall in a refused gap: they describe a missing code or a missing close frame
// locally and may not appear in a frame.
bool WebSocketFrameCodec::IsValidCloseCode(int code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1013) || (code >= 3000 && code <= 4999);
}

namespace {

// The length of the well-formed character at s[0..n), 0 when it is ill-formed; with `partial` set, a
// cut-off character whose bytes so far are right returns its full length (greater than n).
std::size_t Utf8Length(const unsigned char* s, std::size_t n, bool partial) {
    const unsigned char c = s[0];
    if (c < 0x80) return 1;
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) {
        len = 3;
        lo = 0xA0;
    }  // no overlong forms
    else if (c >= 0xE1 && c <= 0xEC)
        len = 3;
    else if (c == 0xED) {
        len = 3;
        hi = 0x9F;
    }  // no surrogates
    else if (c >= 0xEE && c <= 0xEF)
        len = 3;
    else if (c == 0xF0) {
        len = 4;
        lo = 0x90;
    }  // no overlong forms
    else if (c >= 0xF1 && c <= 0xF3)
        len = 4;
    else if (c == 0xF4) {
        len = 4;
        hi = 0x8F;
    }  // nothing above U+10FFFF
    else
        return 0;
    // Bytes already present are judged before a cut is reported: with `partial`, E2 82 gives 3,
    // while ED A0 gives 0, as no third byte could mend it.
    for (std::size_t k = 1; k < len; ++k) {
        if (k >= n) return partial ? len : 0;
        const unsigned char b = s[k];
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return len;
}

// Scans text; false at the first ill-formed character. With `tail`, a character cut off at the end is
// allowed and its bytes counted there.
bool ScanUtf8(std::string_view text, std::size_t* tail) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // ASCII runs, the usual case for this protocol's JSON, eight bytes at a time.
        if (i + 8 <= n) {
            std::uint64_t v;
            std::memcpy(&v, s + i, 8);
            if (!(v & 0x8080808080808080ULL)) {
                i += 8;
                continue;
            }
        }
        const std::size_t len = Utf8Length(s + i, n - i, tail != nullptr);
        if (len == 0) return false;
        // Reached only with `tail` set: without it, Utf8Length returns 0 for a cut-off character,
        // so the pointer is not null here.
        if (i + len > n) {
            *tail = n - i;
            return true;
        }
        i += len;
    }
    if (tail) *tail = 0;
    return true;
}

}  // namespace

bool WebSocketFrameCodec::IsValidUtf8(std::string_view text) { return ScanUtf8(text, nullptr); }

bool WebSocketFrameCodec::Utf8Stream::Feed(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size(), i = 0;
    if (_pendingLen) {  // finish the character cut off last time
        while (i < n) {
            // One byte is added at a time until the character is whole or wrong, so four slots are
            // enough. With E2 held and 82 AC arriving, 82 makes two bytes of three and AC
            // completes it.
            _pending[_pendingLen++] = s[i++];
            const std::size_t len = Utf8Length(_pending, _pendingLen, true);
            if (len == 0) return false;
            if (len == _pendingLen) {
                _pendingLen = 0;
                break;
            }
        }
        if (_pendingLen) return true;
    }
    std::size_t tail = 0;
    if (!ScanUtf8(bytes.substr(i), &tail)) return false;
    std::memcpy(_pending, s + n - tail, tail);
    _pendingLen = tail;
    return true;
}

bool WebSocketFrameCodec::IsValidUtf8Prefix(std::string_view text, std::size_t& incompleteTail) {
    return ScanUtf8(text, &incompleteTail);
}

std::string WebSocketFrameCodec::RepairUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t len = Utf8Length(s + i, n - i, false);
        if (len) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // One U+FFFD for the lead byte and the continuation bytes that still fitted it.
        std::size_t skip = 1;
        while (skip < 4 && i + skip < n && Utf8Length(s + i, skip + 1, true) != 0) ++skip;
        // In E2 82 41, the first two bytes could still start a character and 41 cannot continue
        // it, so both become one U+FFFD and 41 is kept. A stray 80 is replaced alone.
        out += "\xEF\xBF\xBD";
        i += skip;
    }
    return out;
}

}  // namespace zob::engine
