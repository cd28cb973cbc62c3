// The rule of Routine.h on awaiting, checked on the source tree: `co_await` written directly on a
// call whose arguments may have destructors (a string, a callback, a Ref, a lambda that captures by
// copy) frees those temporaries twice under our compiler when the awaiting routine is torn down
// mid-wait. Such a child is made first (`Routine c = Child(x); co_await std::move(c);`). A call that
// breaks the rule fails here, naming the file and the line.
//
// Allowed directly: calls without arguments or with plain numbers only; `Wait(seconds)`, which takes
// one number whatever expression gives it; `std::move(made)`; `WaitUntil` on a lambda that captures
// only `this` or by reference (such a closure has nothing to destroy).

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Violation {
    int line;
    std::string call;
};

// The text with comments and the insides of string and character literals blanked out; line
// breaks are kept so that offsets still give line numbers.
std::string Code(const std::string& text) {
    std::string out = text;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto blank = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to && k < n; ++k)
                if (out[k] != '\n') out[k] = ' ';
        };
        if (text.compare(i, 2, "//") == 0) {
            const std::size_t end = text.find('\n', i);
            blank(i, end);
            i = end == std::string::npos ? n : end;
        } else if (text.compare(i, 2, "/*") == 0) {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? n : close + 2;
            blank(i, end);
            i = end;
        } else if (text[i] == 'R' && i + 1 < n && text[i + 1] == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
            const std::size_t open = text.find('(', i + 2);
            if (open == std::string::npos) break;
            const std::string close = ")" + text.substr(i + 2, open - i - 2) + "\"";
            const std::size_t end = text.find(close, open);
            const std::size_t stop = end == std::string::npos ? n : end + close.size();
            blank(i + 2, stop - 1);
            i = stop;
        } else if (text[i] == '"' ||
                   (text[i] == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // (a quote after a hex digit is a digit separator, as in 1'000)
            const char quote = text[i];
            std::size_t k = i + 1;
            while (k < n && text[k] != quote && text[k] != '\n') k += text[k] == '\\' ? 2 : 1;
            blank(i + 1, k);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

// The arguments of the call whose opening parenthesis is at `open`, split at top-level commas.
bool Arguments(const std::string& code, std::size_t open, std::vector<std::string>& args, std::size_t& close) {
    int depth = 0;
    std::string current;
    for (std::size_t k = open; k < code.size(); ++k) {
        const char c = code[k];
        if (c == '(' || c == '[' || c == '{') {
            if (depth++ > 0) current += c;
        } else if (c == ')' || c == ']' || c == '}') {
            if (--depth == 0) {
                args.push_back(current);
                close = k;
                return true;
            }
            current += c;
        } else if (c == ',' && depth == 1) {
            args.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return false;
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

bool PlainNumber(const std::string& arg) {
    static const std::regex number(R"(^[-+]?(\d[\d']*\.?[\d']*|\.\d+)([eE][-+]?\d+)?[fFuUlL]*$|^(true|false)$)");
    return std::regex_match(Trim(arg), number);
}

// A lambda that captures only `this` or by reference.
bool ClosureWithNothingToDestroy(const std::string& arg) {
    static const std::regex lambda(R"(^\[\s*([^\]]*)\][\s\S]*)");
    std::smatch m;
    const std::string a = Trim(arg);
    if (!std::regex_match(a, m, lambda)) return false;
    std::stringstream captures(m[1].str());
    for (std::string c; std::getline(captures, c, ',');) {
        c = Trim(c);
        if (!c.empty() && c != "this" && c[0] != '&') return false;
    }
    return true;
}

std::vector<Violation> Check(const std::string& text) {
    static const std::regex awaited(R"(\bco_await\s+((?:[A-Za-z_]\w*\s*(?:::|\.|->)\s*)*[A-Za-z_]\w*)\s*\()");
    const std::string code = Code(text);
    std::vector<Violation> found;
    for (auto it = std::sregex_iterator(code.begin(), code.end(), awaited); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        std::string callee = std::regex_replace(m[1].str(), std::regex(R"(\s+)"), "");
        const std::size_t open = static_cast<std::size_t>(m.position(0) + m.length(0) - 1);
        std::vector<std::string> args;
        std::size_t close = open;
        if (!Arguments(code, open, args, close)) continue;
        const bool none = args.size() == 1 && Trim(args[0]).empty();
        const std::string name = callee.substr(callee.rfind(':') == std::string::npos ? 0 : callee.rfind(':') + 1);
        bool fine = none || callee == "std::move";
        fine = fine ||
               ((callee == "Wait" || callee == "engine::Wait" || callee == "zob::engine::Wait") && args.size() == 1);
        fine = fine || (name == "WaitUntil" && args.size() == 1 && ClosureWithNothingToDestroy(args[0]));
        fine = fine || (name != "WaitUntil" && std::all_of(args.begin(), args.end(), PlainNumber));
        if (fine) continue;
        const int line = 1 + static_cast<int>(std::count(code.begin(), code.begin() + m.position(0), '\n'));
        found.push_back({line, callee});
    }
    return found;
}

TEST(CoAwaitArguments, NoRoutineAwaitsACallWhoseArgumentsHaveDestructors) {
    const fs::path src = fs::path(ZOB_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "engine" / "routines")) << src;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const auto& v : Check(text.str()))
            ADD_FAILURE() << "src/" << fs::relative(entry.path(), src).generic_string() << ":" << v.line << " awaits "
                          << v.call
                          << "(...) directly with arguments that may have destructors: make it first, then await the "
                             "made one (see Routine.h)";
    }
}

// The check itself, on a fixture of good and bad forms.
TEST(CoAwaitArguments, TheCheckCatchesTheBadFormsAndPassesTheGoodOnes) {
    const std::string fixture = R"fixture(Routine A() {
    co_await Wait(0.4);
    co_await engine::Wait(Utils::Seconds(duration) / count);
    co_await NextFrame();
    co_await FrameTime{};
    co_await Child(3, 0.5f, -1, true);
    Routine c = Child(text, 3);
    co_await std::move(c);
    co_await WaitUntil([this] { return _canDeal; });
    co_await WaitUntil([&done] { return done; });
    // co_await Child(text, 3); in a comment
    Log("co_await Child(text, 3) in a string");
    co_await Child(text, 3);
    co_await self->CountText(self->_userRateText, from, 0, 0.5, false);
    co_await Utils::SmoothNumberChange(from, 0, 1.0f,
        [text](int v) { Show(text, v); });
    co_await Say("hello");
    co_await WaitUntil([self, until] { return self->Now() >= until; });
    co_await Wait(0.1, [] {});
}
)fixture";
    std::vector<std::string> got;
    for (const auto& v : Check(fixture)) got.push_back(std::to_string(v.line) + " " + v.call);
    EXPECT_EQ(got, (std::vector<std::string>{"13 Child", "14 self->CountText", "15 Utils::SmoothNumberChange", "17 Say",
                                             "18 WaitUntil", "19 Wait"}));
}

}  // namespace
