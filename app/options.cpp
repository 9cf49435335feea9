/*
 * Declares the options and subcommands with CLI11, lets it parse argv into one Options value, and
 * turns each way the parse can end into a ParseResult. Validators look at the raw text before
 * CLI11 converts it, so out-of-range numbers are refused with a short message and don't reach the
 * fields. Most options write straight into the Options; the date and the preference subcommands do
 * so through callbacks that run during the parse.
 */
#include "app/options.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <iostream>

#include "engine/core/log.h"

namespace app {

namespace {

// A finite number from lo to hi; NaN, infinities and text are refused with a short line.
CLI::Validator finiteRange(double lo, double hi, const char* shownRange) {
    // The lambda copies the `shownRange` pointer, not its characters, so callers must pass text
    // that outlives the parser, such as a string literal.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            double v = 0;
            const char* first = text.data();
            const char* last = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(first, last, v);
            // `ptr != last` refuses trailing text such as \"1.5s\". std::from_chars accepts
            // \"nan\" and \"inf\", and NaN would slip through both comparisons, hence the isfinite
            // test.
            if (ec != std::errc() || ptr != last || !std::isfinite(v) || v < lo || v > hi)
                return fmt::format("must be a number from {}, got '{}'", shownRange,
                                   engine::clipped(text, 40));
            // CLI11 takes an empty string as valid and any other as the error text.
            return {};
        },
        std::string("NUMBER in ") + shownRange);
}

// A whole number from 0 to max, checked before the conversion so no value wraps.
CLI::Validator countUpTo(long max, const char* shownRange) {
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long v = 0;
            const char* first = text.data();
            const char* last = text.data() + text.size();
            // std::from_chars knows no plus sign, so one is skipped: \"+5\" is read as 5, while
            // \"+-5\" gives -5 and fails the range check.
            if (first != last && *first == '+') ++first;
            auto [ptr, ec] = std::from_chars(first, last, v);
            // \"1e5\" is refused, as the conversion stops at the 'e'. A number too large for a
            // long sets `ec`, so it is caught here and not wrapped.
            if (ec != std::errc() || ptr != last || first == last || v < 0 || v > max)
                return fmt::format("must be a whole number from {}, got '{}'", shownRange,
                                   engine::clipped(text, 40));
            return {};
        },
        std::string("COUNT in ") + shownRange);
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    // The options and callbacks below hold references to this local; they are used only inside
    // cli.parse, while it is still alive.
    Options o;
    CLI::App cli{"superhero: a super-powered hero in an open city"};
    cli.set_version_flag("--version", std::string("superhero ") + SUPERHERO_VERSION);
    cli.add_flag("--headless", o.headless, "Run without a window");
    cli.add_flag("--gles", o.gles, "Draw with OpenGL ES 3.0, as on a phone");
    // Limits the run loop counts in whole frames without overflow, at any frame time.
    auto* seconds =
        cli.add_option("--seconds", o.seconds, "Run for S seconds of game running time, then exit")
            ->check(finiteRange(0, kMaxSeconds, "0 to 1e9"));
    // The range shown to the user is typed by hand, here and for --seconds, so a new limit
    // constant needs new text as well.
    auto* frames = cli.add_option("--frames", o.frames, "Run N frames, then exit")
                       ->check(countUpTo(kMaxFrames, "0 to 1e12"));
    auto* fixedDt =
        cli.add_option("--fixed-dt", o.fixedDt, "Frame time of headless runs in seconds")
            ->check(finiteRange(1e-4, 1.0, "0.0001 to 1"));
    auto* reportFrameTime =
        cli.add_option("--report-frame-time", o.reportFrameTime,
                       "Debugging: the quality check sees every frame as lasting S seconds")
            ->check(finiteRange(1e-4, 1.0, "0.0001 to 1"));
    cli.add_flag("--verbose", o.verbose, "Show the debug log on the terminal too");
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the random source");
    cli.add_option("--prefs", o.prefsPath, "Preference store file");
    auto* scene = cli.add_option("--scene", o.scene, "Scene to start in");
    auto* offline = cli.add_flag("--offline", o.offline, "Report the network as unreachable");
    cli.add_option("--log", o.logFile, "Write the debug log to FILE");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to FILE");
    auto* scenario = cli.add_option("--scenario", o.scenario, "Run a scripted play-through")
                         ->check(CLI::ExistingFile);
    cli.add_option("--events", o.events, "Analytics events file");
    // Goes through a function because the field is an optional date. The check runs first, so the
    // parse in the callback sees text that has already passed it.
    auto* today =
        cli.add_option_function<std::string>(
               "--today",
               [&o](const std::string& text) { o.today = engine::parseCalendarDate(text); },
               "Date the game takes as today (YYYY-MM-DD)")
            ->check(CLI::Validator(
                [](const std::string& text) {
                    return engine::parseCalendarDate(text)
                               ? std::string()
                               : "'" + text + "' is not a date of the form YYYY-MM-DD";
                },
                "YYYY-MM-DD"));
    // Kept in a variable, like the others above, so that --replay can exclude it. Options left out
    // of that list, such as --prefs, --events and --headless, may be combined with a replay.
    auto* record = cli.add_option("--record", o.record, "Record the run's inputs to a replay FILE");
    // A replay brings its own seed, scene, frame time, date and length.
    cli.add_option("--replay", o.replay, "Play a replay FILE back and check its end state")
        ->check(CLI::ExistingFile)
        ->excludes(record)
        ->excludes(scenario)
        ->excludes(seconds)
        ->excludes(frames)
        ->excludes(seed)
        ->excludes(scene)
        ->excludes(fixedDt)
        ->excludes(offline)
        ->excludes(today)
        ->excludes(reportFrameTime);

    // Subcommands see the main options too: `prefs list --prefs FILE` works.
    cli.fallthrough();
    // Exactly one action must follow `prefs`. Its callback sets prefsAction, and anything but None
    // makes run() take the preference path in place of the game.
    auto* prefs = cli.add_subcommand("prefs", "Read or change the preference store");
    prefs->require_subcommand(1);
    prefs->fallthrough();
    prefs->add_subcommand("list", "Print every key and value")->fallthrough()->callback([&] {
        o.prefsAction = PrefsAction::List;
    });
    auto* get = prefs->add_subcommand("get", "Print one value");
    get->add_option("KEY", o.prefsKey)->required();
    get->fallthrough();
    get->callback([&] { o.prefsAction = PrefsAction::Get; });
    // VALUE stays text here; runPrefsCommand converts it and reports a bad one itself.
    auto* set = prefs->add_subcommand("set", "Store a 32-bit integer value");
    set->add_option("KEY", o.prefsKey)->required();
    set->add_option("VALUE", o.prefsValue)->required();
    set->fallthrough();
    set->callback([&] { o.prefsAction = PrefsAction::Set; });
    auto* del = prefs->add_subcommand("delete", "Remove one key");
    del->add_option("KEY", o.prefsKey)->required();
    del->fallthrough();
    del->callback([&] { o.prefsAction = PrefsAction::Delete; });
    prefs->add_subcommand("reset", "Remove every key")->fallthrough()->callback([&] {
        o.prefsAction = PrefsAction::Reset;
    });

    // CLI11's help and version signals derive from ParseError, so they must be caught before it;
    // otherwise --help would print an error and exit with 2.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        std::cout << cli.version() << "\n";
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        // One clear line, not the whole help page.
        std::cerr << "superhero: " << engine::clipped(e.what(), 200) << " (see --help)\n";
        return {std::nullopt, 2};
    }
    return {o, 0};
}

}  // namespace app
