// The GUI tests run inside one wx application on the display of the test
// run (Xvfb in CI), like the program itself.
#include <gtest/gtest.h>

#include <curl/curl.h>
#include <wx/app.h>
#include <wx/init.h>

#include "format/dates.hpp"
#include "shell/waiting.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    scorvane::use_zone("Europe/Berlin");
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "gui_tests: no display\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    // Requests wait as the program's do: the window alive, the box after a second.
    scorvane::install_waiting();
    int status = RUN_ALL_TESTS();
    wxEntryCleanup();
    return status;
}
