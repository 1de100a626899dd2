#include "ui/progress_window.h"

#include "support/bridge_test.h"
#include "ui/messages.h"

namespace plqb {
namespace {

using ProgressWindowTest = BridgeTest;

TEST_F(ProgressWindowTest, EstimatesTheTimeLeftFromWhenItWasLoaded) {
    ProgressWindow window("Plandrel", {});
    window.ShowMsgForm("Sending");
    system.Advance(std::chrono::seconds(30));
    EXPECT_EQ(desktop.Progress().heading, "Plandrel QuickBooks data Transfer");

    struct Case {
        int total, current, percent;
        const char* counter;
    };
    const Case cases[] = {{10, 3, 30, "3/10 --> 00:01:10"}, {3, 10, 30, "3/10 --> 00:01:10"},
                          {0, 0, 30, "3/10 --> 00:01:10"},  {8, 1, 12, "1/8 --> 00:03:30"},
                          {8, 3, 38, "3/8 --> 00:00:50"},   {8, 0, 0, "0/8"}};
    for (const Case& each : cases) {
        window.UpdateProgressBar(each.total, each.current);
        EXPECT_EQ(desktop.Progress().percent, each.percent) << each.counter;
        EXPECT_EQ(desktop.Progress().counter, each.counter);
    }
}

TEST_F(ProgressWindowTest, HidesOnlyWhenCancelIsConfirmed) {
    std::vector<bool> answers;
    ProgressWindow window("Plandrel", {.onCancel = [&](bool confirmed) { answers.push_back(confirmed); }});
    window.ShowMsgForm("Sending");

    for (const Button answer : {Button::No, Button::Yes}) {
        desktop.Answer(answer);
        desktop.CancelAfterItems(1);
        window.SetItem("Acme");
        EXPECT_EQ(desktop.Progress().visible, answer == Button::No);
    }
    EXPECT_THAT(answers, ElementsAre(false, true));
    EXPECT_EQ(desktop.Messages().back().title, "Cancel Confirmation");
}

}  // namespace
}  // namespace plqb
