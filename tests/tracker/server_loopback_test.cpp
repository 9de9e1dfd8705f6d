// The editor's server against the demo's own sync device over real loopback
// TCP, and against peers that misbehave: the greeting, track requests and
// their keys, live edits, pause, seek, row reports and the save command; a
// wrong greeting, garbage, a demo that stops reading, goes silent or vanishes
// inside a message. The editor must never wait on the network.
#include "editor.h"
#include "editor_keys.h"
#include "session.h"
#include "support/scratch_dir.h"
#include "support/wire_peer.h"
#include "sync/protocol.h"
#include "sync/tcp.h"
#include "tracker_server.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The player end of the demo's callbacks.
struct Player {
    bool playing = true;
    std::vector<std::string> heard;

    static void set_paused(void* p, int flag)
    {
        static_cast<Player*>(p)->playing = flag == 0;
        static_cast<Player*>(p)->heard.push_back("pause " + std::to_string(flag));
    }
    static void seek_row(void* p, int32_t row)
    {
        static_cast<Player*>(p)->heard.push_back("seek " + std::to_string(row));
    }
    static int query_playing(void* p) { return static_cast<Player*>(p)->playing; }
};
const PlayerCallbacks PLAYER = {Player::set_paused, Player::seek_row, Player::query_playing};

class EditorServer : public testing::Test {
public:
    EditorServer()
    {
        std::string error;
        server = TrackerServer::listen(0, &error);
        EXPECT_TRUE(server) << error;
        editor = std::make_unique<Editor>(document, *server, 2);
    }
    ~EditorServer() override
    {
        for (SyncDevice* device : demos) {
            destroy_sync_device(device);
        }
    }

    // Serves the editor until the condition holds or the time is up.
    bool serve_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = Clock::now() + limit;
        while (!done() && Clock::now() < deadline) {
            serve_demo(*server, *editor);
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }

    // A demo's sync device with these tracks registered, connected to the
    // editor: its blocking greeting runs on a thread while the editor serves.
    SyncDevice* connect_demo(const std::vector<const char*>& tracks)
    {
        SyncDevice* device = create_sync_device("naytos");
        demos.push_back(device);
        for (const char* name : tracks) {
            add_track(device, name);
        }
        std::atomic<int> result{1};
        std::thread greet([&] { result = connect_tracker(device, "127.0.0.1", server->port()); });
        serve_until([&] { return result != 1; }, 10s);
        greet.join();
        EXPECT_EQ(result, 0);
        serve_until([&] { return server->requests().size() == tracks.size(); });
        // The greeting's reply is all the demo has taken so far.
        taken[device] = tracker_wire::EDITOR_GREETING.size();
        return device;
    }

    // The demo's frame, once everything the editor sent it has arrived: takes
    // every command waiting on its socket.
    int demo_frame(SyncDevice* device, int32_t row = 0)
    {
        serve_until([&] { return !server->sending(); });
        const SocketHandle socket = tcp_socket(device->ctxt);
        const uint64_t expected = server->bytes_sent() - taken[device];
        uint64_t waiting = 0;
        for (const auto deadline = Clock::now() + 10s; waiting < expected && Clock::now() < deadline;) {
            socket_wait(socket, SOCKET_READABLE, 100);
            std::vector<char> peeked(expected);
            const long n = socket_peek(socket, peeked.data(), peeked.size());
            waiting = n > 0 ? static_cast<uint64_t>(n) : 0;
        }
        EXPECT_EQ(waiting, expected) << "the editor's bytes did not reach the demo";
        taken[device] += waiting;
        return update_device(device, row, &PLAYER, &player);
    }

    const SyncTrack* demo_track(SyncDevice* device, const char* name)
    {
        return device->tracks[find_track(device, name)];
    }

    ScratchDir scratch;
    Document document{"naytos"};
    std::unique_ptr<TrackerServer> server;
    std::unique_ptr<Editor> editor;
    std::vector<SyncDevice*> demos;
    // Bytes of the editor's that each demo's frames have taken.
    std::map<SyncDevice*, uint64_t> taken;
    Player player;
};

TEST_F(EditorServer, GreetsTheDemoTakesItsTracksInOrderAndSendsTheirKeys)
{
    // The editor already holds keys for "cam.x" (typed before any demo came).
    editor->track_requested("cam.x");
    press_keys(*editor, "1.5 Enter Down Down -2 Enter i");
    EXPECT_EQ(editor->connection(), Editor::Connection::Waiting);

    SyncDevice* demo = connect_demo({"exit", "cam.x"});
    EXPECT_EQ(editor->connection(), Editor::Connection::Connected);
    EXPECT_EQ(server->requests(), (std::vector<std::string>{"exit", "cam.x"}));
    ASSERT_EQ(demo_frame(demo), 0);
    EXPECT_EQ(keys_text(demo_track(demo, "cam.x")), "0:1.5:0 2:-2:1") << editor->message();
    EXPECT_EQ(keys_text(demo_track(demo, "exit")), "");

    // A track the demo registers later gets the next column and index.
    ASSERT_NE(get_track(demo, "phase"), nullptr);
    ASSERT_TRUE(serve_until([&] { return server->requests().size() == 3; }));
    EXPECT_EQ(document.column_of("phase"), 2);
}

TEST_F(EditorServer, LiveEditsPauseSeekAndSaveReachTheDemo)
{
    SyncDevice* demo = connect_demo({"exit", "cam.x"});
    press_keys(*editor, "Right 4 Enter Down 5 Enter");
    ASSERT_EQ(demo_frame(demo), 0);
    EXPECT_EQ(keys_text(demo_track(demo, "cam.x")), "0:4:0 1:5:0");
    press_keys(*editor, "Del u u");
    ASSERT_EQ(demo_frame(demo), 0);
    EXPECT_EQ(keys_text(demo_track(demo, "cam.x")), "0:4:0") << "remove, undo of the remove, undo of the 5";

    // Row reports move the editor's cursor while the demo plays.
    ASSERT_EQ(demo_frame(demo, 300), 0);
    ASSERT_TRUE(serve_until([&] { return editor->demo_row() == 300; }));
    EXPECT_EQ(editor->cursor_row(), 300);

    press_keys(*editor, "Space Down Down");
    ASSERT_EQ(demo_frame(demo, 300), 0);
    EXPECT_EQ(player.heard, (std::vector<std::string>{"pause 0", "pause 1", "seek 301", "seek 302"}))
        << "the editor's own state on connecting, then its pause and the cursor's moves";
    EXPECT_FALSE(player.playing);

    press_keys(*editor, "e");
    ASSERT_EQ(demo_frame(demo, 302), 0);
    EXPECT_EQ(file_bytes("naytos_cam.x.track"), (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x40, 0}))
        << "the demo saved its tracks when asked";
    EXPECT_EQ(file_bytes("naytos_exit.track"), (Bytes{0, 0, 0, 0}));
}

TEST_F(EditorServer, ARestartedDemoGetsTheCurrentKeysAndASecondDemoIsTurnedAway)
{
    SyncDevice* first = connect_demo({"exit", "cam.x"});
    press_keys(*editor, "Right 7 Enter");
    WirePeer second = WirePeer::connected(server->port());
    bool closed = false;
    serve_until([&] { return !second.receive_any(10ms, &closed).empty() || closed; });
    EXPECT_TRUE(closed) << "one demo at a time";
    ASSERT_EQ(demo_frame(first), 0);
    EXPECT_EQ(keys_text(demo_track(first, "cam.x")), "0:7:0");

    drop_connection(first);
    ASSERT_TRUE(serve_until([&] { return editor->connection() == Editor::Connection::Gone; }));
    press_keys(*editor, "Down 8 Enter");

    SyncDevice* again = connect_demo({"exit", "cam.x"});
    ASSERT_EQ(demo_frame(again), 0);
    EXPECT_EQ(keys_text(demo_track(again, "cam.x")), "0:7:0 1:8:0");
}

// A misbehaving peer is dropped with a message, the document stays as it
// was, and the editor then takes a well-behaved demo.
class MisbehavingPeer;
struct Misbehaviour {
    const char* what;
    // Does what the peer does wrong, with the editor serving meanwhile.
    std::function<void(MisbehavingPeer&)> misbehave;
    const char* why; // in the editor's message
    size_t columns;  // the document's afterwards
};

class MisbehavingPeer : public EditorServer, public testing::WithParamInterface<Misbehaviour> {
public:
    void SetUp() override
    {
        editor->track_requested("cam.x");
        press_keys(*editor, "3 Enter");
    }
    void expect_dropped_and_listening_again(const char* why, size_t columns)
    {
        ASSERT_TRUE(serve_until([&] { return editor->connection() == Editor::Connection::Gone; }, 10s))
            << "the peer was not dropped";
        EXPECT_NE(editor->message().find(why), std::string::npos) << editor->message();
        EXPECT_EQ(document.columns().size(), columns);
        EXPECT_EQ(keys_text(document.track(0)), "0:3:0");
        SyncDevice* demo = connect_demo({"cam.x"});
        ASSERT_EQ(demo_frame(demo), 0);
        EXPECT_EQ(keys_text(demo_track(demo, "cam.x")), "0:3:0");
    }
    // Connects and greets like a demo.
    WirePeer greeted_peer(int receive_buffer = 0)
    {
        WirePeer peer = WirePeer::connected(server->port(), receive_buffer);
        EXPECT_TRUE(peer.is_connected());
        peer.send("hello, synctracker!");
        std::string reply;
        serve_until([&] {
            reply += peer.receive_any(1ms);
            return reply.size() >= 12;
        });
        EXPECT_EQ(reply, "hello, demo!");
        return peer;
    }
};

TEST_P(MisbehavingPeer, IsDroppedWithWhyAndTheEditorGoesOn)
{
    GetParam().misbehave(*this);
    expect_dropped_and_listening_again(GetParam().why, GetParam().columns);
}

const Misbehaviour MISBEHAVIOURS[] = {
    {"WrongGreeting",
     [](MisbehavingPeer& t) {
         WirePeer peer = WirePeer::connected(t.server->port());
         peer.send("hello, tracker!!!!!!");
         bool closed = false;
         t.serve_until([&] {
             peer.receive_any(1ms, &closed);
             return closed;
         });
         EXPECT_TRUE(closed);
     },
     "did not greet", 1},
    {"Garbage",
     [](MisbehavingPeer& t) {
         WirePeer peer = t.greeted_peer();
         peer.send(Bytes{0x03, 0, 0, 0, 1, 0xEE, 0x00});
         t.serve_until([&] { return t.editor->connection() == Editor::Connection::Gone; }, 10s);
     },
     "unknown command byte 0xee", 1},
    {"GoneInsideAMessage",
     [](MisbehavingPeer& t) {
         // The half message and the end of the stream arrive together, or one after the other: either way.
         WirePeer peer = t.greeted_peer();
         peer.send(Bytes{0x02, 0, 0, 0, 5, 'c', 'a'});
     },
     "went away inside a message", 1},
    {"SilentInsideAMessage",
     [](MisbehavingPeer& t) {
         WirePeer peer = t.greeted_peer();
         peer.send(Bytes{0x02, 0, 0, 0, 5, 'c', 'a'});
         t.serve_until([&] { return t.editor->connection() == Editor::Connection::Gone; }, 10s);
     },
     "silent inside a message", 1},
    {"StopsReading",
     [](MisbehavingPeer& t) {
         t.editor->track_requested("big");
         for (int32_t row = 0; row < 2000; ++row) {
             ASSERT_TRUE(t.document.set_key(1, {row, 1.0f, Hold}));
         }
         // Asked for 250 times: 7 MB of keys, more than every socket buffer between the two ends holds.
         WirePeer peer = t.greeted_peer(4096);
         Bytes requests;
         for (int i = 0; i < 250; ++i) {
             requests.insert(requests.end(), {0x02, 0, 0, 0, 3, 'b', 'i', 'g'});
         }
         peer.send(requests);
         // The editor goes on taking turns while its output waits.
         int turns = 0;
         ASSERT_TRUE(t.serve_until(
             [&] {
                 ++turns;
                 return t.editor->connection() == Editor::Connection::Gone;
             },
             10s));
         EXPECT_GT(turns, 10);
     },
     "stopped reading", 2},
};

INSTANTIATE_TEST_SUITE_P(Peers, MisbehavingPeer, testing::ValuesIn(MISBEHAVIOURS),
                         [](const testing::TestParamInfo<Misbehaviour>& peer) { return peer.param.what; });

} // namespace
