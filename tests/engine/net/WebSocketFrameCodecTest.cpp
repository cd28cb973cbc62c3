/*
 * Drives the frame codec directly with byte strings, without sockets or threads, so each protocol
 * rule can be checked at an exact byte. Frame and Close build the server's side of the stream, the
 * codec takes it through Append, and Parse hands finished messages, pings and closes to a
 * Recorder, whose fields the tests then compare. The status from Parse tells whether reading may
 * go on, ended with a close frame, or failed with a code and a reason. Client frames go the other
 * way: the codec writes them and the test decodes them by hand. The UTF-8 helpers are also tested
 * alone, since the handling of text frames and close reasons depends on the same rules.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/net/WebSocketFrameCodec.h"

namespace zob::engine {
namespace {

using Codec = WebSocketFrameCodec;

// A server frame (never masked), with any header bits the case needs.
std::string Frame(int opcode, std::string_view payload, bool fin = true, int extraBits = 0) {
    std::string f;
    // The first header byte combines the final flag, the reserved bits and the opcode by OR. For
    // example, Frame(1, "x", true, 0x40) starts with 0x80 | 0x40 | 1 = 0xC1, which is how a case
    // sets a reserved bit.
    f += static_cast<char>((fin ? 0x80 : 0) | extraBits | opcode);
    const std::size_t n = payload.size();
    // The shortest length form that fits is chosen, because the codec refuses a longer one. A
    // payload of 300 bytes gives 126, 0x01, 0x2C; one of 70000 gives 127 and then eight bytes
    // ending in 01 11 70. The mask bit stays clear in each form.
    if (n < 126) {
        f += static_cast<char>(n);
    } else if (n <= 0xFFFF) {
        f += static_cast<char>(126);
        f += static_cast<char>(n >> 8);
        f += static_cast<char>(n & 0xFF);
    } else {
        f += static_cast<char>(127);
        // Most significant byte first: i = 7 writes the top byte, i = 0 the lowest.
        for (int i = 7; i >= 0; --i) f += static_cast<char>((n >> (8 * i)) & 0xFF);
    }
    return f + std::string(payload);
}

// The payload of a close frame is the code in two bytes, high byte first, and then the reason:
// 1001 is 0x03E9, so the payload starts 03 E9. The code is not checked here, which lets a test
// build frames with forbidden codes.
std::string Close(int code, std::string_view reason = {}) {
    std::string p{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return Frame(8, p + std::string(reason));
}

// Copies what the codec reports into its own strings, so the results can be compared after Parse
// has returned, whatever became of the views it was given.
struct Recorder : Codec::Sink {
    std::vector<std::string> messages;
    // Grows in step with messages: entry i tells whether message i was binary.
    std::vector<bool> binary;
    std::vector<std::string> pings;
    // -1 means that OnClose was never called. It must differ from 0, which the codec reports for a
    // close frame without a code.
    int closeCode = -1;
    std::string closeReason;
    void OnMessage(std::string_view p, bool b) override {
        messages.emplace_back(p);
        binary.push_back(b);
    }
    void OnPing(std::string_view p) override { pings.emplace_back(p); }
    void OnClose(int code, std::string_view reason) override {
        closeCode = code;
        closeReason = reason;
    }
};

// Feeds `bytes` in pieces of `step` bytes, parsing after each, as reads of any size would.
Codec::Status FeedInSteps(Codec& codec, Recorder& r, const std::string& bytes, std::size_t step) {
    Codec::Status status = Codec::Status::Ok;
    // Stops at the first status other than Ok, so the caller sees Closed or Failed rather than the
    // result of a later parse. substr shortens the last piece when fewer than step bytes remain.
    // step must not be 0, or the loop would never advance.
    for (std::size_t i = 0; i < bytes.size() && status == Codec::Status::Ok; i += step) {
        codec.Append(std::string_view(bytes).substr(i, step));
        status = codec.Parse(r);
    }
    return status;
}

TEST(WebSocketFrameCodec, FramesComeOutWholeAndInOrderHoweverTheReadsSplitThem) {
    std::string big(70000, 'x');  // 64-bit length
    std::string mid(300, 'y');  // 16-bit length
    // The binary payload needs its explicit length, since the literal starts with a zero byte and
    // would otherwise count as empty.
    std::string stream = Frame(1, "first") + Frame(1, mid) + Frame(9, "are you there") +
                         Frame(2, std::string("\0\1", 2)) + Frame(1, "frag", false) + Frame(10, "pong") +
                         Frame(0, "men", false) + Frame(0, "ted") + Frame(1, big) + Frame(1, "") + Frame(1, "last");
    // One byte at a time cuts inside every header and length field; the full size puts all the
    // frames into a single parse.
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1000}, stream.size()}) {
        SCOPED_TRACE(step);
        Codec codec;
        Recorder r;
        EXPECT_EQ(FeedInSteps(codec, r, stream, step), Codec::Status::Ok);
        // Eleven frames make seven messages: the ping and the pong make none, and the three
        // fragments make one.
        ASSERT_EQ(r.messages.size(), 7u);
        EXPECT_EQ(r.messages[0], "first");
        EXPECT_EQ(r.messages[1], mid);
        EXPECT_EQ(r.messages[2], std::string("\0\1", 2));
        EXPECT_TRUE(r.binary[2]);
        EXPECT_EQ(r.messages[3], "fragmented");  // the pong between fragments is allowed and dropped
        EXPECT_EQ(r.messages[4], big);
        EXPECT_EQ(r.messages[5], "");
        EXPECT_EQ(r.messages[6], "last");
        EXPECT_EQ(r.pings, std::vector<std::string>{"are you there"});
    }
}

TEST(WebSocketFrameCodec, CloseFrameEndsParsingAndCarriesCodeAndReason) {
    Codec codec;
    Recorder r;
    // All three frames are in the buffer before the first parse, so "after" is already there when
    // the close frame is read and must still not be delivered.
    codec.Append(Frame(1, "before") + Close(1001, "going away") + Frame(1, "after"));
    EXPECT_EQ(codec.Parse(r), Codec::Status::Closed);
    EXPECT_EQ(r.messages, std::vector<std::string>{"before"});
    EXPECT_EQ(r.closeCode, 1001);
    EXPECT_EQ(r.closeReason, "going away");

    Codec empty;
    Recorder r2;
    empty.Append(Frame(8, ""));
    EXPECT_EQ(empty.Parse(r2), Codec::Status::Closed);
    // The sink gets 0 for a close without a code; the client tests above expect the same frame to
    // reach the application as 1005.
    EXPECT_EQ(r2.closeCode, 0);
}

TEST(WebSocketFrameCodec, ProtocolBreachesFailWithTheirCloseCode) {
    struct Case {
        const char* what;
        std::string bytes;
        int code;
    };
    // Turns a valid frame into a masked one: the length byte 0x04 becomes 0x84, and the four key
    // bytes go in right after the two-byte header. The payload is not XORed, as the mask bit alone
    // has to fail the frame.
    std::string masked = Frame(1, "abcd");
    masked[1] = static_cast<char>(masked[1] | 0x80);
    masked.insert(2, "\1\2\3\4");
    std::string longTwoByte = std::string("\x81\x7e\x00\x05", 4) + "hello";  // 16-bit length for 5 bytes
    // Breaches of framing give 1002 and bad text gives 1007. In the fragmented text case E2 82 is
    // a valid start of a three-byte character, so the failure shows only if the check carries its
    // state into the next fragment, where 28 cannot complete it. Code 1005 stands for "no code
    // received" and so may not appear in a frame.
    const std::vector<Case> cases = {
        {"reserved bit", Frame(1, "x", true, 0x40), 1002},
        {"masked by the server", masked, 1002},
        {"unknown data opcode", Frame(3, "x"), 1002},
        {"unknown control opcode", Frame(11, "x"), 1002},
        {"fragmented ping", Frame(9, "x", false), 1002},
        {"control payload over 125", Frame(9, std::string(126, 'p')), 1002},
        {"continuation with no message", Frame(0, "x"), 1002},
        {"new message inside a fragmented one", Frame(1, "a", false) + Frame(1, "b"), 1002},
        {"length not minimal", longTwoByte, 1002},
        {"one-byte close", Frame(8, "x"), 1002},
        {"reserved close code", Close(1005), 1002},
        {"close code out of range", Close(999), 1002},
        {"text not UTF-8", Frame(1, "\xC3\x28"), 1007},
        {"fragmented text not UTF-8", Frame(1, "\xE2\x82", false) + Frame(0, "\x28"), 1007},
        {"close reason not UTF-8", Close(1000, "\xFF"), 1007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Codec codec;
        Recorder r;
        codec.Append(c.bytes);
        EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);
        EXPECT_EQ(codec.FailCode(), c.code);
        EXPECT_FALSE(codec.FailReason().empty());
        // Holds for the nested message too: its first fragment "a" was accepted but never
        // completed, so it is not delivered.
        EXPECT_TRUE(r.messages.empty());
        EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);  // stays failed
    }
}

TEST(WebSocketFrameCodec, MessagesOverTheLimitFailBeforeTheyAreBuffered) {
    Codec codec(1000);
    Recorder r;
    // Only the header of a 2 GB frame: refused at once, nothing is allocated for it.
    std::string header = std::string("\x81\x7f", 2) + std::string("\x00\x00\x00\x00\x80\x00\x00\x00", 8);
    codec.Append(header);
    EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);
    EXPECT_EQ(codec.FailCode(), 1009);

    Codec fragments(1000);
    Recorder r2;
    // Each fragment is under the limit of 1000, but together they make 1200: the limit counts the
    // joined message, not the frame.
    fragments.Append(Frame(1, std::string(600, 'a'), false) + Frame(0, std::string(600, 'b')));
    EXPECT_EQ(fragments.Parse(r2), Codec::Status::Failed);
    EXPECT_EQ(fragments.FailCode(), 1009);

    Codec exact(1000);
    Recorder r3;
    // The limit is inclusive: a message of exactly 1000 bytes passes.
    exact.Append(Frame(1, std::string(1000, 'c')));
    EXPECT_EQ(exact.Parse(r3), Codec::Status::Ok);
    EXPECT_EQ(r3.messages.size(), 1u);
}

TEST(WebSocketFrameCodec, ClientFramesAreMaskedWithTheirKeyAndReadBack) {
    const std::uint8_t mask[4] = {0x12, 0x34, 0x56, 0x78};
    // The sizes sit on both sides of each change of length form: 125 and 126, then 65535 and
    // 65536.
    for (std::size_t n :
         {std::size_t{0}, std::size_t{5}, std::size_t{125}, std::size_t{126}, std::size_t{65535}, std::size_t{65536}}) {
        SCOPED_TRACE(n);
        std::string payload(n, '\0');
        for (std::size_t i = 0; i < n; ++i) payload[i] = static_cast<char>('a' + i % 26);
        std::string out = "x";  // appends, never overwrites
        Codec::AppendFrame(out, Codec::Opcode::Text, payload, mask);
        ASSERT_EQ(out[0], 'x');
        const auto* f = reinterpret_cast<const unsigned char*>(out.data() + 1);
        EXPECT_EQ(f[0], 0x81);
        EXPECT_TRUE(f[1] & 0x80);
        // at is the offset of the mask key: 2, 4 or 10, depending on the length form.
        std::size_t len = f[1] & 0x7F, at = 2;
        if (len == 126) {
            len = (f[2] << 8) | f[3];
            at = 4;
        } else if (len == 127) {
            len = 0;
            for (int i = 0; i < 8; ++i) len = (len << 8) | f[2 + i];
            at = 10;
        }
        EXPECT_EQ(len, n);
        EXPECT_EQ(n < 126 ? 2u : n <= 0xFFFF ? 4u : 10u, at);  // shortest length form
        ASSERT_EQ(std::memcmp(f + at, mask, 4), 0);
        // The leading "x", the header, the four key bytes and the payload, with nothing after
        // them: for n = 126 that is 1 + 4 + 4 + 126 = 135.
        ASSERT_EQ(out.size(), 1 + at + 4 + n);
        std::string unmasked(n, '\0');
        // XOR with the same key undoes the masking; the key repeats every four bytes, counted from
        // the start of the payload.
        for (std::size_t i = 0; i < n; ++i) unmasked[i] = static_cast<char>(f[at + 4 + i] ^ mask[i % 4]);
        EXPECT_EQ(unmasked, payload);
    }
    std::string close;
    Codec::AppendCloseFrame(close, 1000, mask);
    // Two header bytes, four key bytes and the two-byte code. The code is masked like any payload,
    // so bytes 6 and 7 must be XORed with the key to give 0x03E8, which is 1000.
    ASSERT_EQ(close.size(), 8u);
    EXPECT_EQ(static_cast<unsigned char>(close[0]), 0x88);
    EXPECT_EQ(static_cast<unsigned char>(close[6] ^ mask[0]), 0x03);
    EXPECT_EQ(static_cast<unsigned char>(close[7] ^ mask[1]), 0xE8);
}

TEST(WebSocketFrameCodec, Utf8Validation) {
    struct Case {
        std::string text;
        bool valid;
    };
    // Both overlong forms encode "/", which has a one-byte form. ED A0 80 would be U+D800 and F4
    // 90 80 80 would be U+110000, the first value past the end of Unicode.
    const std::vector<Case> cases = {
        {"", true},
        {"plain ascii that is longer than eight bytes", true},
        {"caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x83\x8F", true},  // 2, 3 and 4 byte forms
        {"\xC0\xAF", false},  // overlong
        {"\xE0\x80\xAF", false},  // overlong
        {"\xED\xA0\x80", false},  // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"abcdefgh\xE4\xB8", false},  // cut short
        {"\x80", false},  // lone continuation
    };
    for (const auto& c : cases) EXPECT_EQ(Codec::IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(WebSocketFrameCodec, Utf8PrefixesAndRepair) {
    struct Case {
        std::string text;
        bool validPrefix;
        // Bytes at the end that begin a character not yet complete; compared only where the prefix
        // is valid.
        std::size_t tail;
        std::string repaired;
    };
    const std::string fffd = "\xEF\xBF\xBD";
    // Repair puts one U+FFFD for each longest run that could still have begun a character. E4 B8
    // is such a run, so it gives one; after ED only 80 to 9F may follow, so ED, A0 and 80 give one
    // each. The literal with FF is split because the "b" would otherwise be read as part of the
    // hex escape.
    const std::vector<Case> cases = {
        {"ok", true, 0, "ok"},
        {"caf\xC3", true, 1, "caf" + fffd},  // a character cut off: fine as a prefix
        {"\xF0\x9F\x83", true, 3, fffd},  // one U+FFFD for the whole cut-off character
        {"\xE0\x80", false, 0, fffd + fffd},  // no overlong form can follow E0 80
        {"a\xFF"
         "b",
         false, 0, "a" + fffd + "b"},
        {"\xE4\xB8x", false, 0, fffd + "x"},  // a character broken off inside the text
        {"\xED\xA0\x80", false, 0, fffd + fffd + fffd},  // surrogates are three bad bytes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A value no case expects, so a tail that was never written shows up as a mismatch.
        std::size_t tail = 99;
        EXPECT_EQ(Codec::IsValidUtf8Prefix(c.text, tail), c.validPrefix);
        if (c.validPrefix) {
            EXPECT_EQ(tail, c.tail);
        }
        EXPECT_EQ(Codec::RepairUtf8(c.text), c.repaired);
        EXPECT_TRUE(Codec::IsValidUtf8(Codec::RepairUtf8(c.text)));
    }
}

TEST(WebSocketFrameCodec, BadUtf8InAFragmentedMessageFailsAtTheFragmentWhereItShows) {
    {
        // A character split between fragments is fine.
        Codec codec;
        Recorder r;
        codec.Append(Frame(1, "caf\xC3", false) + Frame(0, "\xA9!", true));
        EXPECT_EQ(codec.Parse(r), Codec::Status::Ok);
        EXPECT_EQ(r.messages, std::vector<std::string>{"caf\xC3\xA9!"});
    }
    // The bad byte lies in the middle fragment, in the last one, or across the two: E0 may start a
    // character, but 80 cannot follow it.
    for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{
             {"bad \xFF", "never needed"}, {"fine", "\xC3x"}, {"cut \xE0", "\x80 overlong"}}) {
        SCOPED_TRACE(first + "|" + second);
        Codec codec;
        Recorder r;
        std::string frames = Frame(1, "start", false) + Frame(0, first, false) + Frame(0, second, false);
        // No final fragment ever comes: the failure shows without it.
        EXPECT_EQ(codec.Parse(r), Codec::Status::Ok);
        // The parse above had no input at all, which counts as Ok.
        codec.Append(frames);
        EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);
        EXPECT_EQ(codec.FailCode(), 1007);
        EXPECT_TRUE(r.messages.empty());
    }
    {
        // A cut-off character at the end of the last fragment is still a failure.
        Codec codec;
        Recorder r;
        // C3 alone is a valid prefix, so it is the final flag that turns it into a failure.
        codec.Append(Frame(1, "x", false) + Frame(0, "\xC3", true));
        EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);
        EXPECT_EQ(codec.FailCode(), 1007);
    }
}

// Text-only: binary messages, whole or in fragments, are skipped without being joined and only
// reported by size; text around them still arrives.
TEST(WebSocketFrameCodec, TextOnlyDropsBinaryMessagesAndGoesOn) {
    struct Dropping : Recorder {
        std::vector<std::size_t> dropped;
        void OnBinaryDropped(std::size_t bytes) override { dropped.push_back(bytes); }
    };
    // The second binary message has 2 + 3 + 1 = 6 bytes over three fragments and is reported once,
    // with that total. The ping between its fragments must still be delivered.
    const std::string stream = Frame(1, "text") + Frame(2, "\x01\x02") + Frame(2, "ab", false) + Frame(9, "p") +
                               Frame(0, "cde", false) + Frame(0, "f") + Frame(1, "after");
    for (std::size_t step : {std::size_t{1}, stream.size()}) {
        Codec codec(Codec::kDefaultMaxMessageBytes, Codec::Messages::TextOnly);
        Dropping r;
        EXPECT_EQ(FeedInSteps(codec, r, stream, step), Codec::Status::Ok);
        EXPECT_EQ(r.messages, (std::vector<std::string>{"text", "after"}));
        EXPECT_EQ(r.dropped, (std::vector<std::size_t>{2, 6}));
        EXPECT_EQ(r.pings, std::vector<std::string>{"p"});
    }
}

// A bad byte fails the read as soon as it has arrived, also in the middle of one large frame.
TEST(WebSocketFrameCodec, BadUtf8FailsBeforeItsFrameIsWhole) {
    // The lead byte C3 is at payload offset 1000 and the "(" that cannot follow it at 1001, with
    // 100000 bytes still to come.
    const std::string payload = std::string(1000, 'a') + "\xC3(" + std::string(100000, 'b');
    const std::string frame = Frame(1, payload);
    for (bool fragmented : {false, true}) {
        SCOPED_TRACE(fragmented);
        Codec codec;
        Recorder r;
        const std::string start = fragmented ? Frame(1, "x", false) + Frame(0, payload) : frame;
        // The number of bytes ahead of the payload: a 10-byte header for the single frame, or 3 +
        // 10 = 13 when a one-byte fragment comes first.
        const std::size_t before = start.size() - payload.size();
        codec.Append(std::string_view(start).substr(0, before + 1001));  // up to the bad lead byte: fine so far
        EXPECT_EQ(codec.Parse(r), Codec::Status::Ok);
        codec.Append(std::string_view(start).substr(before + 1001, 1));  // the byte that cannot follow it
        EXPECT_EQ(codec.Parse(r), Codec::Status::Failed);
        EXPECT_EQ(codec.FailCode(), 1007);
    }
    {
        // Characters cut by reads inside one frame are fine.
        Codec codec;
        Recorder r;
        const std::string text = "caf\xC3\xA9 \xF0\x9F\x83\x8F" + std::string(70000, 'z');
        EXPECT_EQ(FeedInSteps(codec, r, Frame(1, text), 1), Codec::Status::Ok);
        EXPECT_EQ(r.messages, std::vector<std::string>{text});
    }
}

}  // namespace
}  // namespace zob::engine
