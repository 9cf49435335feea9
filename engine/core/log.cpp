#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

Log::Log() : Log(Options{}) {}

Log::Log(const Options& options) {
    std::vector<spdlog::sink_ptr> sinks;
    if (options.console) sinks.push_back(std::make_shared<spdlog::sinks::stderr_sink_st>());
    if (!options.file.empty()) {
        try {
            sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_st>(options.file));
        } catch (const spdlog::spdlog_ex& e) {
            mLines.push_back(
                fmt::format("Log file {} cannot be written: {}", options.file, e.what()));
        }
    }
    // Not registered globally: every World has its own log.
    mLogger = std::make_shared<spdlog::logger>("game", sinks.begin(), sinks.end());
    mLogger->set_pattern("%v");
    mLogger->set_level(spdlog::level::trace);
    mLogger->flush_on(spdlog::level::warn);
    for (const auto& l : mLines)
        mLogger->warn(l);
}

Log::~Log() {
    flush();
}

void Log::write(int level, std::string_view line) {
    mLines.emplace_back(line);
    mLogger->log(static_cast<spdlog::level::level_enum>(level), line);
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
