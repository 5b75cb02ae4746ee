// Test entry for GUI tests: one application object for the whole program,
// created before any test runs (Qt allows only one per process), with this
// layer's controls known to assistive technology, as the program has them.
//
// No test may leave a box waiting for an answer or open a document on the
// machine: until a test puts its own in place, every box and every document
// request fails the test that caused it (a box is answered Closed).
#include "platform/ui/Accessibility.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Shell.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {

class TUnexpectedBoxes : public IMessageBoxes {
public:
    TModalResult Show(const TMessageBox& Box) override
    {
        ADD_FAILURE() << "unexpected message box \"" << Box.Caption << "\": " << Box.Text;
        return TModalResult::Closed;
    }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CTest does so to discover them, without the tests'
    // environment) needs no application, and so no display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
#ifdef LARKSPUR_TEST_SCALE_FACTOR
    // A program of tests of the window on a scaled desktop.
    qputenv("QT_SCALE_FACTOR", LARKSPUR_TEST_SCALE_FACTOR);
#endif
    TApplication app(argc, argv);
    const TAccessibilityRegistration accessibility;
    app.SetTitle("MPEG 1 Layer 3 Larkspur");
    ReplaceMessageBoxes(std::make_unique<TUnexpectedBoxes>());
    ReplaceDocumentOpener([](const std::string& Path) {
        ADD_FAILURE() << "unexpected request to open " << Path;
        return false;
    });
    return RUN_ALL_TESTS();
}
