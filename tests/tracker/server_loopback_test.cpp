// The editor's server against the demo's own sync device over real loopback
// TCP, and against peers that misbehave: the greeting, track requests and
// their keys, live edits, pause, seek, row reports and the save command; a
// wrong greeting, garbage, a demo that stops reading, goes silent or vanishes
// inside a message. The editor must never wait on the network.
#include "editor.h"
#include "editor_keys.h"
#include "session.h"
#include "sync/protocol.h"
#include "sync/scratch_dir.h"
#include "tracker_server.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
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

// A raw peer for the misbehaving cases: a blocking client socket.
class RawPeer {
public:
    explicit RawPeer(uint16_t port, int receive_buffer = 0)
    {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        if (receive_buffer > 0) {
            setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawPeer() { close_connection(); }
    bool connected() const { return connected_; }
    void send_bytes(const std::vector<uint8_t>& bytes) { ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    void send_text(const std::string& text) { ::send(socket_, text.data(), text.size(), MSG_NOSIGNAL); }
    // Bytes that arrive within wait; an empty result with *closed set when the editor closed.
    std::string receive(std::chrono::milliseconds wait, bool* closed = nullptr)
    {
        pollfd entry{socket_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(wait.count())) <= 0) {
            return {};
        }
        char buffer[4096];
        const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
        if (closed) {
            *closed = n <= 0;
        }
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
    void close_connection()
    {
        if (socket_ >= 0) {
            close(socket_);
            socket_ = -1;
        }
    }

private:
    int socket_ = -1;
    bool connected_ = false;
};

class EditorServer : public testing::Test {
protected:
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
        return device;
    }

    // The demo's frame: takes every command waiting on its socket.
    int demo_frame(SyncDevice* device, int32_t row = 0)
    {
        serve_demo(*server, *editor);
        std::this_thread::sleep_for(20ms);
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
    EXPECT_EQ(player.heard, (std::vector<std::string>{"pause 1", "seek 301", "seek 302"}));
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
    RawPeer second(server->port());
    bool closed = false;
    serve_until([&] { return !second.receive(10ms, &closed).empty() || closed; });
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
class MisbehavingPeer : public EditorServer {
protected:
    void SetUp() override
    {
        editor->track_requested("cam.x");
        press_keys(*editor, "3 Enter");
    }
    void expect_dropped_and_listening_again(const char* why, size_t columns = 1)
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
    std::unique_ptr<RawPeer> greeted_peer(int receive_buffer = 0)
    {
        auto peer = std::make_unique<RawPeer>(server->port(), receive_buffer);
        EXPECT_TRUE(peer->connected());
        peer->send_text("hello, synctracker!");
        std::string reply;
        serve_until([&] {
            reply += peer->receive(1ms);
            return reply.size() >= 12;
        });
        EXPECT_EQ(reply, "hello, demo!");
        return peer;
    }
};

TEST_F(MisbehavingPeer, AWrongGreetingIsClosed)
{
    RawPeer peer(server->port());
    peer.send_text("hello, tracker!!!!!!");
    bool closed = false;
    serve_until([&] {
        peer.receive(1ms, &closed);
        return closed;
    });
    EXPECT_TRUE(closed);
    expect_dropped_and_listening_again("did not greet");
}

TEST_F(MisbehavingPeer, GarbageIsDropped)
{
    auto peer = greeted_peer();
    peer->send_bytes({0x03, 0, 0, 0, 1, 0xEE, 0x00});
    expect_dropped_and_listening_again("unknown command byte 0xee");
}

TEST_F(MisbehavingPeer, APeerThatVanishesInsideAMessageIsDropped)
{
    auto peer = greeted_peer();
    peer->send_bytes({0x02, 0, 0, 0, 5, 'c', 'a'});
    serve_until([] { return false; }, 100ms);
    peer->close_connection();
    expect_dropped_and_listening_again("went away inside a message");
}

TEST_F(MisbehavingPeer, APeerSilentInsideAMessageIsDropped)
{
    auto peer = greeted_peer();
    peer->send_bytes({0x02, 0, 0, 0, 5, 'c', 'a'});
    expect_dropped_and_listening_again("silent inside a message");
}

TEST_F(MisbehavingPeer, APeerThatStopsReadingIsDroppedWhileTheEditorGoesOn)
{
    editor->track_requested("big");
    for (int32_t row = 0; row < 2000; ++row) {
        ASSERT_TRUE(document.set_key(1, {row, 1.0f, Hold}));
    }
    // Asked for 250 times: 7 MB of keys, more than every socket buffer between the two ends holds.
    auto peer = greeted_peer(4096);
    std::vector<uint8_t> requests;
    for (int i = 0; i < 250; ++i) {
        requests.insert(requests.end(), {0x02, 0, 0, 0, 3, 'b', 'i', 'g'});
    }
    peer->send_bytes(requests);
    // The editor goes on taking turns while its output waits.
    int turns = 0;
    ASSERT_TRUE(serve_until(
        [&] {
            ++turns;
            return editor->connection() == Editor::Connection::Gone;
        },
        10s));
    EXPECT_GT(turns, 10);
    EXPECT_NE(editor->message().find("stopped reading"), std::string::npos) << editor->message();
    expect_dropped_and_listening_again("", 2);
}

} // namespace
