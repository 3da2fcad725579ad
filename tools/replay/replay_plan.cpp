#include "replay_plan.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "logs/cty_dat.h"
#include "contest/contest_rules.h"
#include "contest/call_check.h"
#include "logs/input_error.h"
#include "logs/text.h"
#include "logs/dates.h"

namespace {

// The start of every row of the operator's lists.
std::string Where(int record, int line) {
    char row[40];
    std::snprintf(row, sizeof row, "  record %-5d line %-6d ", record, line);
    return row;
}

}  // namespace

const char* const kReplayUsage =
    "usage: replay LOG [options]\n"
    "  LOG                  an ADIF (.adi) log or a Cabrillo log\n"
    "  --cty FILE           country file (default: cty.dat beside replay.exe, else Debian's copy)\n"
    "  --mycall CALL        own call (default: STATION_CALLSIGN or OPERATOR of the log)\n"
    "  --start \"YYYY-MM-DD HHMM\", --end \"YYYY-MM-DD HHMM\"\n"
    "                       the contest period (default: the first and the last QSO);\n"
    "                       QSOs outside it are left out and listed\n"
    "  --exchange-field N   Cabrillo: the received number is exchange field N (1-4)\n"
    "                       of each side (default: the last field)\n"
    "  --workdir DIR        where the plug-in writes its files (default: out)\n"
    "  --html FILE          also write the report as an HTML page\n"
    "  --analysis FILE      also write the analysis page (rates, progress, bands, log checks)\n"
    "  --ledger FILE        also write one CSV row per QSO with its verdict, points and score\n"
    "  --break-minutes N    the analysis counts gaps of N minutes or more as breaks (default 30)\n"
    "  --scp FILE           MASTER.SCP for the unique-call check (default: beside replay.exe,\n"
    "                       else Debian's copy)\n"
    "  --cabrillo           also write a Cabrillo file and replay it to check the score\n"
    "  --header FILE        Cabrillo header values, one \"TAG: value\" a line (with --cabrillo,\n"
    "                       and the categories of --live's posts)\n"
    "  --interactive        let the operator fill in the header dialog\n"
    "  --windows            open the operator windows; calls typed at the console\n"
    "                       reach them as the call being entered in Tevo\n"
    "  --band BAND          with --windows: the band Tevo is tuned to, 160m to 10m\n"
    "                       (default: the band with the most QSOs)\n"
    "  --live URL           post the claimed score as it grew to a live scoreboard\n"
    "                       (http://CALL:KEY@host:port/post), the contest in fast-forward\n"
    "  --live-every N       a post for every N minutes of the log's time (default 10)\n"
    "  --live-seconds N     the posts take about N seconds in all (default 30; 0: no pause)\n"
    "  --dll FILE           the Stats.dll to load (default: beside replay.exe)\n"
    "  --help, /?           this list\n"
    "exit status: 0 every record read, 1 the run failed, 2 bad arguments or a bad\n"
    "  country or header file, 3 some records could not be read (listed, the rest\n"
    "  replayed), 4 the log file cannot be read at all (nothing written)\n";

const char* const kUsagePointer = "replay --help lists the options";

ReplayOptions ParseOptions(const std::vector<std::string>& args) {
    ReplayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw InputError("the option " + a + " needs a value");
            return args[++i];
        };
        auto when = [&](std::optional<DateTime>& out) { out = WhenOption(a, value()); };
        if (a == "--help" || a == "-h" || a == "/?") o.help = true;
        else if (a == "--cty") o.ctyFile = value();
        else if (a == "--mycall") o.myCall = ToUpper(Trim(value()));
        else if (a == "--start") when(o.start);
        else if (a == "--end") {
            when(o.end);
            o.endIsDate = args[i].size() == 10;
        } else if (a == "--exchange-field") {
            const std::string& v = value();
            if (v.size() != 1 || v[0] < '1' || v[0] > '4') throw InputError("--exchange-field \"" + v + "\" is not 1, 2, 3 or 4");
            o.exchangeField = v[0] - '0';
        }
        else if (a == "--workdir") o.workdir = value();
        else if (a == "--html") o.htmlFile = value();
        else if (a == "--analysis") o.analysisFile = value();
        else if (a == "--ledger") o.ledgerFile = value();
        else if (a == "--scp") o.scpFile = value();
        else if (a == "--break-minutes") {
            const std::string& v = value();
            const bool ok = !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
            o.breakMinutes = ok ? std::stoi(v) : 0;
            if (o.breakMinutes < 1) throw InputError("--break-minutes \"" + v + "\" is not a number of minutes from 1 to 9999");
        }
        else if (a == "--header") o.headerFile = value();
        else if (a == "--dll") o.dllFile = value();
        else if (a == "--cabrillo") o.cabrillo = true;
        else if (a == "--interactive") o.interactive = true;
        else if (a == "--windows") o.windows = true;
        else if (a == "--band") {
            const std::string& v = value();
            std::string band = ToLower(Trim(v));
            if (!band.empty() && band.back() != 'm') band += 'm';
            if (g_bands.IndexOf(band) < 0) throw InputError("--band \"" + v + "\" is not one of 160m, 80m, 40m, 20m, 15m, 10m");
            o.band = band;
        }
        else if (a == "--live") o.liveUrl = value();
        else if (a == "--live-every" || a == "--live-seconds") {
            const std::string& v = value();
            const bool ok = !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
            const int n = ok ? std::stoi(v) : -1;
            if (a == "--live-every" ? n < 1 : n < 0)
                throw InputError(a + " \"" + v + "\" is not a number from " + (a == "--live-every" ? "1" : "0") +
                                 " to 9999");
            (a == "--live-every" ? o.liveEveryMinutes : o.liveSeconds) = n;
        }
        else if (a.rfind("--", 0) == 0) throw InputError("unknown option " + a);
        else if (o.logFile.empty()) o.logFile = a;
        else throw InputError("more than one log file: " + o.logFile + " and " + a);
    }
    if (o.help) return o;
    if (o.logFile.empty()) throw InputError("no log file given");
    if (o.workdir.empty()) throw InputError("--workdir needs a folder");
    if (!o.headerFile.empty() && !o.cabrillo && o.liveUrl.empty()) throw InputError("--header needs --cabrillo or --live");
    for (const char* option : {"--live-every", "--live-seconds"})
        if (o.liveUrl.empty() && std::find(args.begin(), args.end(), option) != args.end())
            throw InputError(std::string(option) + " needs --live");
    if (o.interactive && !o.cabrillo) throw InputError("--interactive needs --cabrillo");
    if (o.analysisFile.empty() && !o.scpFile.empty()) throw InputError("--scp needs --analysis");
    if (o.analysisFile.empty() && std::find(args.begin(), args.end(), "--break-minutes") != args.end())
        throw InputError("--break-minutes needs --analysis");
    if (!o.band.empty() && !o.windows) throw InputError("--band needs --windows");
    return o;
}

ReplayPlan MakePlan(const LogFile& log, const CountryFile& cty, const ReplayOptions& options) {
    const std::string& name = options.logFile;
    if (log.qsos.empty())
        throw InputError(log.skipped.empty() ? name + ": no QSO records"
                                             : name + ": no QSO record could be read (" +
                                                   std::to_string(log.skipped.size()) + " skipped)");
    ReplayPlan plan;
    plan.skipped = log.skipped;
    plan.myCall = options.myCall.empty() ? log.stationCall : options.myCall;
    if (plan.myCall.empty())
        throw InputError(name + ": the log does not name the own station (STATION_CALLSIGN); give --mycall");
    plan.me = AnalyseCall(cty, plan.myCall);

    // An end given as a day takes the whole day, one with a time the whole minute.
    const double kMinute = 1.0 / 1440, kHalfSecond = 0.5 / 86400;
    const double from = options.start ? options.start->value - kHalfSecond : -1e300;
    const double until =
        options.end ? options.end->value + (options.endIsDate ? 1.0 : kMinute) - kHalfSecond : 1e300;

    std::set<std::string> unknown;
    DateTime first = log.qsos.front().time, last = first;
    for (const auto& q : log.qsos) {
        if (q.time.value < from || q.time.value >= until) {
            plan.outsidePeriod.push_back(q);
            continue;
        }
        PlannedQso p{q, AnalyseCall(cty, q.call)};
        if (p.station.country.empty() && unknown.insert(q.call).second) plan.unknownCalls.push_back(q.call);
        first.value = std::min(first.value, q.time.value);
        last.value = std::max(last.value, q.time.value);
        plan.qsos.push_back(std::move(p));
    }
    plan.start = options.start.value_or(first);
    plan.end = options.end.value_or(last);
    if (plan.start.value > plan.end.value)
        throw InputError("the contest start " + FormatTime(plan.start, "%Y-%m-%d %H%M") + " is after its end " +
                         FormatTime(plan.end, "%Y-%m-%d %H%M"));
    if (plan.qsos.empty())
        throw InputError(name + ": no QSO inside the contest period " + FormatTime(plan.start, "%Y-%m-%d %H%M") +
                         " to " + FormatTime(plan.end, "%Y-%m-%d %H%M"));
    return plan;
}

std::string RecordRow(const LogQso& q) {
    char row[160];
    std::snprintf(row, sizeof row, "%s%s  %-5s %-6s %-12s", Where(q.record, q.line).c_str(), FormatTime(q.time, "%Y-%m-%d %H%M").c_str(), q.band.c_str(),
                  q.mode.c_str(), Printable(q.call).c_str());
    return row;
}

std::string SkipSummary(const ReplayPlan& plan) {
    std::string text;
    if (!plan.skipped.empty()) {
        text += "Records skipped (they cannot be scored): " + std::to_string(plan.skipped.size()) + "\n";
        for (const auto& s : plan.skipped) {
            text += Where(s.record, s.line) + s.reason + "\n";
        }
    }
    if (!plan.outsidePeriod.empty()) {
        text += "QSOs outside the contest period (left out): " + std::to_string(plan.outsidePeriod.size()) + "\n";
        for (const auto& q : plan.outsidePeriod) {
            std::string row = RecordRow(q);
            row.erase(row.find_last_not_of(' ') + 1);
            text += row + "\n";
        }
    }
    text += "QSOs replayed: " + std::to_string(plan.qsos.size()) + ", records skipped: " +
            std::to_string(plan.skipped.size());
    if (!plan.outsidePeriod.empty()) text += ", outside the contest period: " + std::to_string(plan.outsidePeriod.size());
    return text + "\n";
}

std::string BusiestBand(const ReplayPlan& plan) {
    int counts[kBandCount] = {};
    for (const auto& p : plan.qsos) {
        const int i = g_bands.IndexOf(p.qso.band);
        if (i >= 0) ++counts[i];
    }
    int best = 0;
    for (int i = 1; i < kBandCount; ++i)
        if (counts[i] > counts[best]) best = i;
    return g_bands[best];
}

std::string EmptyHeaderWarning(const std::vector<std::string>& emptyTags) {
    if (emptyTags.empty()) return {};
    std::string tags;
    for (std::size_t i = 0; i < emptyTags.size(); ++i)
        tags += (i == 0 ? "" : i + 1 == emptyTags.size() ? " and " : ", ") + emptyTags[i];
    return "Warning: the Cabrillo file's " + tags + (emptyTags.size() == 1 ? " line" : " lines") +
           " will be empty; give them with --header FILE (see header.txt) or fill them in with --interactive\n";
}

std::string CallVerdict(int checkResult) {
    switch (checkResult) {
        case kDupe: return "dupe";
        case kOrdinary: return "new QSO";
        case kNewPrefix: return "new QSO, new prefix";
        case kNotAccepted: return "not accepted (band or mode)";
        default: return "answer " + std::to_string(checkResult);
    }
}
