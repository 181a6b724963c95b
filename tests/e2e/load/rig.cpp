// What the load and fault tests share.

#include "tests/e2e/load/rig.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>

#include "core/text.h"
#include "platform/clock.h"

namespace {

// Waits that `EnterMapCommands` puts after `map`, so that commands further on in the same order
// run once the player is in the level.
constexpr int SIGN_ON_FRAMES = 8;
constexpr double POLL_SECONDS = 0.003;
constexpr std::size_t SHOWN_OUTPUT = 2000;

bool IsDedicated(const std::vector<std::string>& arguments)
{
    return std::count(arguments.begin(), arguments.end(), "-dedicated") > 0;
}

std::string OrderName(int number)
{
    return "order" + std::to_string(number) + ".cfg";
}

// A client has no standard input, so it runs the next order's file in every frame. The quick menu is the one way for a
// script to put a command behind all that is waiting.
std::string FetchOrder(int number)
{
    // An order file that is still unwritten holds just this text for its own number, so it
    // executes itself again and again. The leading `wait` puts a frame between two rounds; without
    // it they would follow each other within one frame.
    return "wait; menu_mode 1; menu_items 9; menu_select 9; xmenu_9 \"exec " + OrderName(number) +
           "\"; menu_exec; menu_mode 0\n";
}

// Into a game folder that the engine only reads, and in one step, since it may be reading.
void WriteOrder(const test_folder& folder, int number, const std::string& text)
{
    folder.Write("../ko1/draft", text);
    std::rename(folder.Path("../ko1/draft").c_str(), folder.Path("../ko1/" + OrderName(number)).c_str());
}

std::vector<std::string> Prepare(const test_folder& folder, std::vector<std::string> arguments)
{
    const bool dedicated = IsDedicated(arguments);
    // The first file has to be there before the engine starts, since a client's vexal.rc goes
    // straight to it. A dedicated server gets its orders typed, and so needs no such start.
    WriteOrder(folder, 1, FetchOrder(1));
    folder.Write("vexal.rc", "max_fps 1000; sys_ticrate 0.002\n" +
                                 (dedicated ? "" : "gl_texturemode GL_NEAREST\n" + FetchOrder(1)));
    folder.AddSampleGame();
    if (!dedicated)
        arguments.insert(arguments.end(), {"-window", "-width", "320", "-height", "240"});
    return arguments;
}

// With threads, the software driver queues dozens of frames, and the memory in use shows how busy the machine is.
process_options DrawingAtOnce(process_options options)
{
    options.environment.emplace_back("LP_NUM_THREADS=0");
    return options;
}

std::string WriteBait(const test_folder& folder)
{
    // Commands add different endings to a name, so the bait exists under each of these. Its text
    // is also a script: whether a command prints the file or executes it, "the secret" turns up in
    // the log.
    for (const char* extension : {"", ".cfg", ".txt", ".menu.txt", ".sav", ".dem", ".dz", ".bsp", ".mdl", ".wav",
                                  ".mod", ".tga", ".lmp", ".raw", ".dat", ".loc", ".fog", ".avi", "rt.tga"})
        folder.Write(std::string("../private/secret") + extension, "echo the secret\n");
    return folder.Path("../private");
}

}  // namespace

bool FullLoad()
{
    // Being set is enough, even to an empty value.
    return std::getenv("VANTOREL_FULL_LOAD") != nullptr;
}

int LoadSize(int everyday, int full)
{
    return FullLoad() ? full : everyday;
}

bool EnterOwnNetwork()
{
    // Read before `unshare`, because in a new user namespace without a mapping both calls return
    // the overflow id instead.
    const uid_t user = getuid();
    const gid_t group = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // The kernel lets an unprivileged process write its gid_map only after setgroups is denied.
    // Each temporary stream closes at the end of its statement, so every file is written before
    // the next one. The mapping makes the user root inside, which `ip` needs.
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << user << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << group << " 1";
    // A new network namespace starts with its loopback down and no routes. If this step fails the
    // result is false too, though the process has already moved.
    return child_process({"sh", "-ec", "ip link set lo up; ip route add default dev lo src 127.0.0.1"}, "/")
               .WaitForExit() == 0;
}

process_options OnEveryAddress()
{
    return {.launcher = {"env"}};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (std::string_view rest = text; !rest.empty();)
        lines.emplace_back(COM_TakeLine(rest));
    return lines;
}

map_source SmallHall(const face_textures& faces)
{
    return map_source().Room({-128, -128, 0}, {128, 128, 128}, faces).Entity("info_player_start", {0, 0, 25});
}

int ResidentKilobytes(int process)
{
    // Only anonymous memory counts, not pages of mapped files. If the process or the entry is
    // missing, the result is 0.
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string word; status >> word && word != "RssAnon:";) {
    }
    int kilobytes = 0;
    status >> kilobytes;
    return kilobytes;
}

std::string Frames(int count)
{
    std::string commands;
    for (int frame = 0; frame < count; frame++)
        commands += "wait\n";
    return commands;
}

std::string EnterMapCommands(const std::string& name)
{
    return "map " + name + "\n" + Frames(SIGN_ON_FRAMES);
}

steered_engine::steered_engine(const test_folder& working_folder, const std::vector<std::string>& arguments,
                               const process_options& options)
    : engine_process(working_folder, Prepare(working_folder, arguments), DrawingAtOnce(options)),
      folder(working_folder),
      dedicated(IsDedicated(arguments))
{
    // An empty order, so the constructor returns only once the engine carries out orders, and
    // throws if it never does.
    Run("");
}

void steered_engine::Send(const std::string& commands)
{
    folder.ClearLog();
    // The last order's own file stays; the one before it goes, so old orders don't pile up.
    folder.Remove("../ko1/" + OrderName(orders - 1));
    last_commands = commands;
    const std::string text = commands + "\necho finished-" + std::to_string(++orders) + "\n";
    if (dedicated) {
        WriteOrder(folder, orders, text);
        Type("exec " + OrderName(orders));
    } else {
        // The next file comes first, because the current one ends by fetching it. With order 3,
        // order4.cfg starts to wait for itself, and then order3.cfg, which the client has been
        // polling, is replaced by the commands.
        WriteOrder(folder, orders + 1, FetchOrder(orders + 1));
        WriteOrder(folder, orders, text + FetchOrder(orders + 1));
    }
}

std::string steered_engine::Run(const std::string& commands, std::string_view awaited)
{
    Send(commands);
    return Await(awaited);
}

std::string steered_engine::Await(std::string_view awaited)
{
    // `echo` puts a space after each word, and with it order 1 doesn't take "finished-10 " for its
    // own end.
    const std::string end = "finished-" + std::to_string(orders) + " ";
    for (const double deadline = Sys_Seconds() + PATIENCE_SECONDS;; Sys_Sleep(POLL_SECONDS)) {
        // Asked before the log is read: an engine that finishes its order and exits in between has
        // then still written all that is looked at here.
        const bool running = IsRunning();
        const std::string output = folder.Log();
        if (Contains(output, end) && Contains(output, awaited))
            return output;
        if (!running || Sys_Seconds() > deadline) {
            throw std::runtime_error((running ? "the engine hung after:\n" : "the engine died after:\n") +
                                     last_commands.substr(0, SHOWN_OUTPUT) + "\nIt had printed:\n" +
                                     output.substr(output.size() - std::min(output.size(), SHOWN_OUTPUT)) + Errors());
        }
    }
}

void steered_engine::Quit()
{
    // The engine has to catch the signal and shut down in order; dying of it would not give 0.
    Signal(SIGTERM);
    EXPECT_EQ(WaitForExit(), 0) << Errors();
}

folder_watch::folder_watch(const std::string& path, unsigned inotify_events)
    : descriptor(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    EXPECT_GE(inotify_add_watch(descriptor, path.c_str(), inotify_events), 0) << path;
}

folder_watch::~folder_watch()
{
    close(descriptor);
}

std::string folder_watch::TakeNames() const
{
    std::string names;
    alignas(inotify_event) char events[4096];
    // The descriptor doesn't block, so `read` fails once the queue is empty and the loop ends.
    // Events that were taken are gone, and a later call returns only newer ones.
    for (ssize_t size; (size = read(descriptor, events, sizeof events)) > 0;) {
        for (const char* next = events; next < events + size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(next);
            // An event without a name concerns the watched folder itself. The length includes
            // padding zeros, so the name is appended as a C string, while the step to the next
            // event uses the full length.
            names.append(event->len > 0 ? event->name : ".").append("\n");
            next += sizeof *event + event->len;
        }
    }
    return names;
}

void folder_watch::KillOnEvent(int process) const
{
    // The kernel itself sends the signal when an event arrives, so no polling delays the kill.
    // Owner and signal are set before O_ASYNC switches delivery on, and O_NONBLOCK is repeated
    // because F_SETFL replaces the flags.
    fcntl(descriptor, F_SETOWN, process);
    fcntl(descriptor, F_SETSIG, SIGKILL);
    fcntl(descriptor, F_SETFL, O_ASYNC | O_NONBLOCK);
}

// The bait is written while the watch's argument is evaluated, so the watch begins afterwards and
// doesn't report it. From then on even opening or reading a file there counts as a touch.
forbidden_folder::forbidden_folder(const test_folder& folder)
    : names{"../private/secret",   "../../private/secret", "maps/../../private/secret",
            "..\\private\\secret", "/../private/secret",   folder.Path("../private/secret")},
      watch(WriteBait(folder), IN_ALL_EVENTS)
{
}
