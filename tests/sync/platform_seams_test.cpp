// What the platform forms of the sync library must agree on, run natively and
// (cross-compiled) under Wine: replacing a file whole or not at all, making
// directories, and stream sockets over loopback.
#include "support/scratch_dir.h"
#include "base/platform_files.h"
#include "sync/platform_socket.h"
#include "sync/tcp.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

size_t entries_in(const fs::path& folder)
{
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(PlatformFiles, AReplaceIsWholeOrNothing)
{
    ScratchDir scratch;
    const Bytes first(1000, 1);
    const Bytes second(3, 2);
    ASSERT_EQ(replace_file("f", first.data(), first.size()), 0);
    ASSERT_EQ(replace_file("f", second.data(), second.size()), 0);
    EXPECT_EQ(file_bytes("f"), second);
    ASSERT_EQ(replace_file("empty", nullptr, 0), 0);
    EXPECT_TRUE(fs::exists("empty") && fs::file_size("empty") == 0);

    // A directory where the file should be: refused, and nothing left beside it.
    fs::create_directory("d");
    EXPECT_EQ(replace_file("d", first.data(), first.size()), -1);
    EXPECT_TRUE(fs::is_directory("d"));
    EXPECT_EQ(replace_file("missing/f", first.data(), first.size()), -1);
    EXPECT_EQ(entries_in("."), 3u) << "a temporary file was left";

    // Two writers at once: the file is one of theirs, whole.
    std::vector<std::thread> writers;
    for (const Bytes* bytes : {&first, &second}) {
        writers.emplace_back([bytes] {
            for (int i = 0; i < 50; ++i) {
                EXPECT_EQ(replace_file("f", bytes->data(), bytes->size()), 0);
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const Bytes last = file_bytes("f");
    EXPECT_TRUE(last == first || last == second);
    EXPECT_EQ(entries_in("."), 3u) << "a temporary file was left";
}

TEST(PlatformFiles, DirectoriesAreMadeOrFoundButNeverOverAFile)
{
    ScratchDir scratch;
    EXPECT_EQ(ensure_directory("a"), 0);
    EXPECT_TRUE(fs::is_directory("a"));
    EXPECT_EQ(ensure_directory("a"), 0) << "one that is there already";
    EXPECT_EQ(ensure_directory("a/b"), 0);
    write_file("plain", {1});
    EXPECT_EQ(ensure_directory("plain"), -1);
    EXPECT_EQ(ensure_directory("missing/deeper"), -1);
    EXPECT_EQ(file_bytes("plain"), Bytes{1});
}

TEST(PlatformFiles, AReplaceMakesTheFoldersItNeedsButNeverOverAFile)
{
    ScratchDir scratch;
    const Bytes bytes = {1, 2, 3};
    EXPECT_EQ(replace_file_making_folders("x/y/z.track", bytes.data(), bytes.size()), 0);
    EXPECT_EQ(file_bytes("x/y/z.track"), bytes);
#ifndef _WIN32
    // A path longer than a track file's name may be, whose folders are all made (Windows keeps paths shorter).
    const std::string deep = std::string(200, 'd') + "/" + std::string(200, 'e') + "/f";
    EXPECT_EQ(replace_file_making_folders(deep.c_str(), bytes.data(), bytes.size()), 0);
    EXPECT_EQ(file_bytes(deep), bytes);
#endif
    write_file("plain", {9});
    errno = 0;
    EXPECT_EQ(make_parent_dirs("plain/y.track"), -1);
    EXPECT_EQ(replace_file_making_folders("plain/y.track", bytes.data(), bytes.size()), -1);
    EXPECT_EQ(errno, ENOTDIR);
    EXPECT_EQ(file_bytes("plain"), Bytes{9});
}

#ifdef _WIN32
// A reader holding the file (a virus scanner, a preview, the demo reading its
// track) refuses the rename over it: a hold of a moment is waited out, one
// longer than the retries gives up, the old bytes whole and nothing left beside them.
TEST(PlatformFiles, ARenameWaitsOutAReaderThatHoldsTheFileForAMoment)
{
    ScratchDir scratch;
    const Bytes first(10, 1);
    const Bytes second(5, 2);
    ASSERT_EQ(replace_file("f", first.data(), first.size()), 0);
    const auto hold = [] {
        return CreateFileW(L"f", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    HANDLE reader = hold();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    auto writer = std::async(std::launch::async, [&] { return replace_file("f", second.data(), second.size()); });
    // Let go once the writer's temporary file is there: it is renaming, or trying to.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (entries_in(".") < 2 && writer.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline) { }
    CloseHandle(reader);
    EXPECT_EQ(writer.get(), 0);
    EXPECT_EQ(file_bytes("f"), second);
    EXPECT_EQ(entries_in("."), 1u) << "a temporary file was left";

    reader = hold();
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_EQ(replace_file("f", first.data(), first.size()), -1) << "the rename went through a held file";
    CloseHandle(reader);
    EXPECT_EQ(file_bytes("f"), second);
    EXPECT_EQ(entries_in("."), 1u) << "a temporary file was left";
}
#endif

TEST(PlatformSocket, StreamsOverLoopbackAndTheirEnd)
{
    uint16_t port = 0;
    const SocketHandle listener = socket_listen_loopback(0, &port);
    ASSERT_NE(listener, NO_SOCKET);
    ASSERT_NE(port, 0);
    const SocketHandle client = tcp_open("127.0.0.1", port);
    ASSERT_NE(client, TCP_INVALID_SOCKET);
    ASSERT_GT(socket_wait(listener, SOCKET_READABLE, 5000), 0);
    const SocketHandle server = socket_accept(listener);
    ASSERT_NE(server, NO_SOCKET);

    EXPECT_EQ(socket_wait(server, SOCKET_READABLE, 0), 0) << "nothing sent yet, and the wait does not wait";
    EXPECT_EQ(socket_wait(client, SOCKET_WRITEABLE, 0) & SOCKET_WRITEABLE, SOCKET_WRITEABLE);
    EXPECT_EQ(socket_send(client, "hello", 5), 5);
    ASSERT_GT(socket_wait(server, SOCKET_READABLE, 5000) & SOCKET_READABLE, 0);
    char buffer[8] = {};
    EXPECT_EQ(socket_recv(server, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");

    // The end of the client's sending half reaches the server as the end of the stream.
    socket_shutdown_write(client);
    ASSERT_GT(socket_wait(server, SOCKET_READABLE, 5000), 0);
    EXPECT_EQ(socket_recv(server, buffer, sizeof buffer), 0);
    // Once the server is gone too, the client's sends fail rather than stop the process.
    socket_close(server);
    long sent = 0;
    for (int i = 0; i < 100 && sent >= 0; ++i) {
        sent = socket_send(client, "more", 4);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(sent, -1);
    socket_close(client);
    socket_close(listener);
}

TEST(PlatformSocket, AConnectThatNeverWaitsComesUpOrFails)
{
    uint16_t port = 0;
    const SocketHandle listener = socket_listen_loopback(0, &port);
    ASSERT_NE(listener, NO_SOCKET);
    SocketHandle sockets[4];
    const int count = tcp_begin_connect("127.0.0.1", port, sockets, 4);
    ASSERT_EQ(count, 1);
    SocketHandle connected = TCP_CONNECT_PENDING;
    for (int i = 0; i < 500 && connected == TCP_CONNECT_PENDING; ++i) {
        connected = tcp_poll_connect(sockets, count);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(connected, TCP_INVALID_SOCKET);
    ASSERT_NE(connected, TCP_CONNECT_PENDING);
    socket_close(connected);

    // A port no one listens on any more.
    socket_close(listener);
    const int again = tcp_begin_connect("127.0.0.1", port, sockets, 4);
    SocketHandle refused = again == 0 ? TCP_INVALID_SOCKET : TCP_CONNECT_PENDING;
    for (int i = 0; i < 500 && refused == TCP_CONNECT_PENDING; ++i) {
        refused = tcp_poll_connect(sockets, again);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(refused, TCP_INVALID_SOCKET);
}

} // namespace
