// The floor of start-up and memory: the smallest program of the same toolkit
// that shows one frame. With --rss it prints its resident memory once the
// frame is shown and the first idle is over, then ends; without, it stays
// until it is ended from outside.
#include <cstdio>
#include <cstring>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "bench/procstat.hpp"

namespace {

bool print_rss = false;

class Minimal : public wxApp {
public:
    bool OnInit() override {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Minimal frame", wxDefaultPosition, wxSize(350, 250));
        frame->Show();
        if (print_rss) {
            // Shown, painted and idle, then measured.
            CallAfter([] {
                auto* timer = new wxTimer;
                timer->Bind(wxEVT_TIMER, [](wxTimerEvent&) {
                    std::printf("rss frame %ld\n", bench::resident_kib());
                    std::fflush(stdout);
                    wxTheApp->ExitMainLoop();
                });
                timer->StartOnce(500);
            });
        }
        return true;
    }
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(Minimal);

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--rss") == 0) print_rss = true;
    return wxEntry(argc, argv);
}
