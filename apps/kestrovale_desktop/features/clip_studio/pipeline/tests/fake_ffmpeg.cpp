// A stand-in "ffmpeg" for the pipeline's tests, put first on PATH: it writes
// its arguments as one JSON line to the file named by KV_FFMPEG_LOG, keeps
// a copy of the caption file it is handed beside that log ("caps.ass"),
// then becomes the real ffmpeg with the same arguments.
//
// KV_FFMPEG_WITHOUT_LIBASS: "-filters" lists filters without subtitles.
// KV_FFMPEG_SLOW_FILTERS: "-filters" answers after a second, so that every
// caller asking meanwhile finds the question still open.
// KV_FFMPEG_WRITE, for a write ("-y"), in place of ffmpeg: "stall" writes a
// few bytes to the output and waits to be killed, so that a test can stop
// it mid-run; "empty" leaves an empty output, "garbage" one that is no
// media, each ending with exit code 0.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

std::string jsonString(const std::string &text)
{
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// The caption file's path from "...subtitles=filename=<value>...": the
// graph level's escapes end at an unescaped ",", ";" or "[", then the
// option level's escapes are undone.
std::string captionFileOf(const std::string &argument)
{
    const std::string key = "subtitles=filename=";
    const auto at = argument.find(key);
    if (at == std::string::npos)
        return {};
    std::string graphLevel;
    for (std::size_t i = at + key.size(); i < argument.size(); ++i) {
        const char c = argument[i];
        if (c == '\\' && i + 1 < argument.size()) {
            graphLevel += argument[++i];
            continue;
        }
        if (c == ',' || c == ';' || c == '[')
            break;
        graphLevel += c;
    }
    std::string path;
    for (std::size_t i = 0; i < graphLevel.size(); ++i) {
        if (graphLevel[i] == '\\' && i + 1 < graphLevel.size())
            ++i;
        path += graphLevel[i];
    }
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const char *log = std::getenv("KV_FFMPEG_LOG");
    if (log && *log) {
        std::string line = "[";
        for (std::size_t i = 0; i < arguments.size(); ++i)
            line += (i ? "," : "") + jsonString(arguments[i]);
        std::ofstream(log, std::ios::app) << line << "]\n";
        for (const std::string &argument : arguments) {
            const std::string captions = captionFileOf(argument);
            if (!captions.empty()) {
                std::error_code ignored;
                std::filesystem::copy_file(captions, std::filesystem::path(log).parent_path() / "caps.ass",
                                           std::filesystem::copy_options::overwrite_existing, ignored);
            }
        }
    }
    const bool listsFilters = arguments.size() == 2 && arguments[1] == "-filters";
    if (listsFilters && std::getenv("KV_FFMPEG_SLOW_FILTERS"))
        std::this_thread::sleep_for(std::chrono::seconds(1));
    if (listsFilters && std::getenv("KV_FFMPEG_WITHOUT_LIBASS")) {
        std::puts("Filters:\n"
                  "  T.. = Timeline support\n"
                  " ... scale             V->V       Scale the input video size.\n"
                  " ... setsar            V->V       Set the pixel sample aspect ratio.\n"
                  " ... anull             A->A       Pass the source unchanged to the output.");
        return 0;
    }
    const char *write = std::getenv("KV_FFMPEG_WRITE");
    if (write && *write && !arguments.empty() && arguments[0] == "-y") {
        std::string output = arguments.back();
        if (output.rfind("file:", 0) == 0)
            output = output.substr(5);
        const std::string mode = write;
        std::ofstream(output, std::ios::binary) << (mode == "empty" ? "" : "not media at all");
        if (mode == "stall") {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return 1;
        }
        return 0;
    }
    argv[0] = const_cast<char *>("ffmpeg");
    execv("/usr/bin/ffmpeg", argv);
    std::perror("execv /usr/bin/ffmpeg");
    return 127;
}
