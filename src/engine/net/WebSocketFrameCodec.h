#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zob::engine {

// The client side of WebSocket framing (no extensions): reads whatever the socket delivered and
// handles every complete frame in it in one pass, and writes masked client frames.
// Reading keeps one buffer and one message buffer for fragments, so the steady state allocates nothing.
class WebSocketFrameCodec {
public:
    enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };
    enum class Status { Ok, Closed, Failed };

    struct Sink {
        virtual ~Sink() = default;
        virtual void OnMessage(std::string_view payload, bool binary) = 0;  // the view dies with the call
        virtual void OnPing(std::string_view payload) = 0;
        virtual void OnPong() {}
        // code 0 when the close frame carried none
        virtual void OnClose(int code, std::string_view reason) = 0;
        // TextOnly: a binary message was skipped (at its final frame; `bytes` is its whole size).
        virtual void OnBinaryDropped(std::size_t bytes) { (void)bytes; }
    };

    static constexpr std::size_t kDefaultMaxMessageBytes = 16 * 1024 * 1024;
    // TextOnly: a binary message is skipped frame by frame (never joined, never handed on as a
    // message) and reported to OnBinaryDropped; the connection goes on.
    enum class Messages { TextAndBinary, TextOnly };

    explicit WebSocketFrameCodec(std::size_t maxMessageBytes = kDefaultMaxMessageBytes,
                                 Messages messages = Messages::TextAndBinary);
    ~WebSocketFrameCodec();

    // Free space for the next read (at least enough for the frame being waited for), then how much came.
    std::span<char> Prepare();
    void Commit(std::size_t bytes);
    void Append(std::string_view bytes);  // Prepare + copy + Commit

    // Handles every complete frame that has arrived. Closed: a close frame was read (nothing after it
    // is looked at). Failed: the peer broke the protocol; FailCode/FailReason say how.
    Status Parse(Sink& sink);
    int FailCode() const { return _failCode; }
    const std::string& FailReason() const { return _failReason; }

    // Appends one final, masked client frame.
    static void AppendFrame(std::string& out, Opcode opcode, std::string_view payload, const std::uint8_t mask[4]);
    static void AppendCloseFrame(std::string& out, int code, const std::uint8_t mask[4]);  // code 0: no payload

    static bool IsValidUtf8(std::string_view text);
    // `text` with each maximal ill-formed subsequence replaced by U+FFFD.
    static std::string RepairUtf8(std::string_view text);
    // Like IsValidUtf8, but a character cut off at the end is no failure as long as its bytes so far
    // can still start one: `incompleteTail` says how many bytes it has. For messages read in fragments.
    static bool IsValidUtf8Prefix(std::string_view text, std::size_t& incompleteTail);
    static bool IsValidCloseCode(int code);

private:
    // UTF-8 checked across fragment and read boundaries: a character may be cut anywhere.
    class Utf8Stream {
    public:
        void Reset() { _pendingLen = 0; }
        bool Feed(std::string_view bytes);  // false at the first ill-formed byte
        bool AtBoundary() const { return _pendingLen == 0; }

    private:
        unsigned char _pending[4] = {};
        std::size_t _pendingLen = 0;
    };

    Status Fail(int code, const char* reason);
    // Feeds the text frame's payload seen so far (the frame may be incomplete) to the checker.
    bool CheckText(int opcode, std::string_view payloadSoFar);

    std::unique_ptr<char[]> _buffer;
    std::size_t _capacity = 0;
    std::size_t _begin = 0;  // first byte not yet handled
    std::size_t _end = 0;  // one past the last byte read
    std::size_t _needed = 0;  // size of the incomplete frame at _begin, once its header is known
    std::size_t _maxMessage;

    bool _textOnly = false;
    bool _inMessage = false;  // a fragmented message has started
    bool _messageBinary = false;
    std::string _message;
    std::size_t _droppedBytes = 0;  // TextOnly: the binary message being skipped, so far
    Utf8Stream _utf8;  // the text message being read
    std::size_t _frameChecked = 0;  // payload bytes of the frame at _begin already fed to _utf8

    int _failCode = 0;
    std::string _failReason;
};

}  // namespace zob::engine
