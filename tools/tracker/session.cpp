/*
 * Passes each event from one poll of the server to the editor method for its kind, in the order
 * poll() returned them.
 */
#include "session.h"

bool serve_demo(TrackerServer& server, Editor& editor)
{
    std::vector<ServerEvent> events = server.poll();
    for (ServerEvent& event : events) {
        switch (event.kind) {
        case ServerEvent::Connected:
            editor.demo_connected();
            break;
        case ServerEvent::TrackRequested:
            editor.track_requested(event.text);
            break;
        case ServerEvent::RowReported:
            editor.row_reported(event.row);
            break;
        case ServerEvent::Dropped:
            editor.demo_gone(event.text);
            break;
        }
    }
    // Tells of events, not of changes: a repeated row report gives true as well.
    return !events.empty();
}
