/*
 * Turns messages into single bounded lines and sends each to spdlog and to an in-memory tail. The
 * level methods all funnel into write, which escapes or cuts the text, logs it and stores the same
 * string. The written count keeps rising when the tail is trimmed, so linesSince can turn an
 * earlier mark into a number of lines at the tail's end.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

// Start of the character that holds byte `at` of UTF-8 text.
std::size_t characterStart(std::string_view text, std::size_t at) {
    // UTF-8 continuation bytes look like 10xxxxxx, so this steps back to a lead byte or the start
    // of the text.
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xc0) == 0x80)
        --at;
    return at;
}

}  // namespace

std::string clipped(std::string_view text, std::size_t max) {
    std::string out;
    std::size_t i = 0;
    // The limit is tested before each byte and an escape adds four, so out can pass max by up to
    // three bytes before the suffix.
    for (; i < text.size() && out.size() < max; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isControl(c)) {
            out += fmt::format("\\x{:02x}", c);
        } else {
            out += static_cast<char>(c);
        }
    }
    if (i < text.size()) {
        // Back to a whole character, so the cut never splits one.
        const std::size_t start = characterStart(text, i);
        // In well-formed text these bytes were copied one for one. Four letters and a three-byte
        // character with max 5 stop at i = 5, start = 4: one byte is dropped and 3 are reported as
        // left out.
        if (start < i) out.resize(out.size() - (i - start));
        out += fmt::format("... ({} more bytes)", text.size() - start);
    }
    return out;
}

Log::Log() : Log(Options{}) {}

// At least one line: with zero, write would erase nothing when trimming and the tail would grow
// without bound.
Log::Log(const Options& options) : mTailLines(std::max<std::size_t>(options.tailLines, 1)) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console) {
        auto console = std::make_shared<spdlog::sinks::stderr_sink_st>();
        console->set_level(options.verbose ? spdlog::level::trace : spdlog::level::warn);
        sinks.push_back(std::move(console));
    }
    // Held back until the logger exists, so that warn can report it; logging then goes on without
    // the file.
    std::string fileProblem;
    if (!options.file.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_st>(options.file));
        } catch (const spdlog::spdlog_ex& e) {
            fileProblem = fmt::format("Log file {} cannot be written: {}", options.file, e.what());
        }
    }
    // Not registered globally: every World has its own log.
    mLogger = std::make_shared<spdlog::logger>("game", sinks.begin(), sinks.end());
    mLogger->set_pattern("%v");
    // The logger passes every level, leaving the filtering to each sink.
    mLogger->set_level(spdlog::level::trace);
    mLogger->flush_on(spdlog::level::warn);
    if (!fileProblem.empty()) warn(fileProblem);
}

Log::~Log() {
    flush();
}

void Log::write(int level, std::string_view line) {
    const bool plain =
        line.size() <= kMaxLineBytes && std::none_of(line.begin(), line.end(), [](char c) {
            return isControl(static_cast<unsigned char>(c));
        });
    std::string kept = plain ? std::string(line) : clipped(line, kMaxLineBytes);
    mLogger->log(static_cast<spdlog::level::level_enum>(level), kept);
    // The older half goes at once, so the tail costs a move per tailLines lines, not per line.
    if (mLines.size() >= 2 * mTailLines)
        mLines.erase(mLines.begin(), mLines.begin() + static_cast<std::ptrdiff_t>(mTailLines));
    // With the default of 5000, a write that finds 10000 lines drops the oldest 5000 and ends with
    // 5001.
    mLines.push_back(std::move(kept));
    ++mWritten;
}

void Log::debug(std::string_view line) {
    write(spdlog::level::debug, line);
}
void Log::info(std::string_view line) {
    write(spdlog::level::info, line);
}
void Log::warn(std::string_view line) {
    write(spdlog::level::warn, line);
}
void Log::error(std::string_view line) {
    write(spdlog::level::err, line);
}

std::size_t Log::linesSince(std::uint64_t mark) const {
    if (mark >= mWritten) return 0;
    // After 12000 lines with the default tail, mark 0 gives 7000, the number still held. The test
    // above keeps the unsigned subtraction from wrapping.
    return static_cast<std::size_t>(std::min<std::uint64_t>(mWritten - mark, mLines.size()));
}

bool Log::containsSince(std::uint64_t mark, std::string_view exactLine) const {
    const std::size_t recent = linesSince(mark);
    // Recent lines sit at the end; a count of zero searches an empty range and gives false.
    return std::find(mLines.end() - static_cast<std::ptrdiff_t>(recent), mLines.end(), exactLine) !=
           mLines.end();
}

bool Log::contains(std::string_view exactLine) const {
    return std::find(mLines.begin(), mLines.end(), exactLine) != mLines.end();
}

std::size_t Log::count(std::string_view exactLine) const {
    return static_cast<std::size_t>(std::count(mLines.begin(), mLines.end(), exactLine));
}

void Log::flush() {
    mLogger->flush();
}

}  // namespace engine
