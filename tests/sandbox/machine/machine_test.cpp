#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "platform/error.h"
#include "sandbox/machine/ini_file.h"
#include "sandbox/machine/sandbox_system.h"
#include "sandbox/machine/scripted_desktop.h"
#include "sandbox/machine/terminal_desktop.h"

namespace plqb::sandbox {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

const Message kQuestion{.text = "Go on?", .style = box::kYesNo | box::kQuestion};
const Message kProblem{.text = "No company.", .style = box::kRetryCancel};
const VendorChoice kVendors{.vendors = {"Acme", "Best"}};

TEST(LocalDates, FollowTheLocale) {
    using enum Locale;
    // These hold for formatting and parsing alike. A time of exactly midnight is left out of the
    // text, 12:05 AM is hour 0, and 12:39 PM stays hour 12.
    const std::tuple<Locale, const char*, DateTime> bothWays[] = {
        {MonthFirst, "3/4/2013", {2013, 3, 4}},
        {MonthFirst, "3/4/2013 12:05:00 AM", {2013, 3, 4, 0, 5}},
        {MonthFirst, "3/4/2013 12:39:03 PM", {2013, 3, 4, 12, 39, 3}},
        {DayFirst, "04.03.2013 14:39:03", {2013, 3, 4, 14, 39, 3}},
    };
    for (const auto& [locale, text, time] : bothWays) {
        EXPECT_EQ(FormatDate(time, locale), text);
        EXPECT_EQ(ParseDate(text, locale), time) << text;
    }
    // Parsing alone, and more lenient: the ISO form is read in this locale too, and 3/14/13 is
    // taken month first because there is no month 14. A day that doesn't exist, such as 30
    // February, gives no date instead of rolling over into March.
    const std::pair<const char*, std::optional<DateTime>> dayFirst[] = {
        {"01/02/1900", DateTime(1900, 2, 1)},
        {"2013-03-04", DateTime(2013, 3, 4)},
        {"3/14/13 2:39 pm", DateTime(2013, 3, 14, 14, 39)},
        {"30.02.2013", {}},
        {"1.2.2013 noon", {}},
        {"", {}},
    };
    for (const auto& [text, time] : dayFirst) EXPECT_EQ(ParseDate(text, DayFirst), time) << text;
}

TEST(IniFile, ReadsAndWritesByWindowsRules) {
    IniFile file("; note\n[General]\n Path = \"C:\\a b\" \n;Old=1\nEmpty=\n\n[Other]\nKey=2\n");
    EXPECT_EQ(file.Get("GENERAL", "path"), "C:\\a b");
    EXPECT_EQ(file.Get("General", "Empty"), "");
    // `Key` exists only under [Other]. A key that is absent gives nullopt, while one that is
    // present without a value gives the empty text.
    EXPECT_EQ(file.Get("General", "Key"), std::nullopt);
    // Replaces the value only: the line keeps its leading space and the spelling `Path`.
    file.Set("general", "PATH", "x");
    // A new key goes below the last key of its section, ahead of the blank line; a new section
    // goes to the end of the file.
    file.Set("general", "New", "y");
    file.Set("Last", "Key", "z");
    EXPECT_EQ(
        file.Text(),
        "; note\r\n[General]\r\n Path =x\r\n;Old=1\r\nEmpty=\r\nNew=y\r\n\r\n[Other]\r\nKey=2\r\n[Last]\r\nKey=z\r\n");
}

TEST(SandboxSystem, KeepsSettingsInFilesAndTheRegistry) {
    SandboxSystem system(testing::TempDir());
    // A fresh GUID keeps the file name apart from those of other runs in the same folder.
    const std::string path = testing::TempDir() + system.NewGuid().ToText();
    EXPECT_EQ(system.ReadIni(path, "A", "B"), std::nullopt);
    EXPECT_THROW(system.Copy(path, path + ".bak"), Error);
    system.WriteIni(path, "A", "B", std::string(300, 'x'));
    system.Copy(path, path + ".bak");
    // Of the 300 characters written, 254 come back. Section and key are asked for in the other
    // case, which must not matter.
    EXPECT_EQ(system.ReadIni(path + ".bak", "a", "b"), std::string(254, 'x'));
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".bak");

    system.SetRegistry("Software\\A", "Name", "1");
    // Neither case nor a trailing backslash makes a different key.
    EXPECT_EQ(system.ReadRegistry("SOFTWARE\\A\\", "NAME"), "1");
}

TEST(SandboxSystem, RepeatsItselfOnlyWhenToldTo) {
    SandboxSystem a("");
    SandboxSystem b("");
    EXPECT_NE(a.NewGuid(), b.NewGuid());
    a.Seed(1);
    b.Seed(1);
    EXPECT_EQ(a.NewGuid(), b.NewGuid());

    a.SetNow({2013, 3, 4});
    a.Sleep(500ms);
    // Two half seconds must add up to one whole second on the clock, so neither may be lost to
    // rounding.
    a.Sleep(500ms);
    EXPECT_EQ(a.Now(), DateTime(2013, 3, 4, 0, 0, 1));
}

TEST(ScriptedDesktop, AnswersFromTheScriptAndThenByDefault) {
    ScriptedDesktop desktop;
    desktop.Answer({Button::No, Button::Retry});
    std::vector<Button> answers;
    // "Done" offers no choice, so it gets Ok without using up the script. No and Retry then go to
    // the next two boxes, and the last two fall back to Yes and Cancel.
    for (const Message& box : {Message{"Done"}, kQuestion, kProblem, kQuestion, kProblem}) {
        answers.push_back(desktop.ShowMessage(box));
    }
    EXPECT_THAT(answers, ElementsAre(Button::Ok, Button::No, Button::Retry, Button::Yes, Button::Cancel));
}

TEST(ScriptedDesktop, PressesCancelOnceAfterTheItem) {
    ScriptedDesktop desktop;
    std::vector<std::string> pressedAt;
    // Records the item that was showing when Cancel was pressed.
    auto view = desktop.CreateProgressView([&] { pressedAt.push_back(desktop.Progress().items.back()); });
    view->Show();
    desktop.CancelAfterItems(2);
    for (const char* item : {"a", "b", "c"}) {
        view->SetText(ProgressLabel::Item, item);
        // The press happens here, while events are handled: after "b", the second item, and not
        // again after "c".
        desktop.DoEvents();
    }
    EXPECT_THAT(pressedAt, ElementsAre("b"));
    view.reset();
    EXPECT_EQ(desktop.Progress().alive, 0);
    EXPECT_FALSE(desktop.Progress().visible);
}

TEST(TerminalDesktop, AsksUntilItUnderstandsAndDeclinesAtTheEndOfInput) {
    // "what" is no answer and 7 is beyond the two vendors, so both are asked again. Y then means
    // Yes, and 2 means index 1. With the input used up, the question gets No and the vendor list
    // no choice.
    std::istringstream input("what\nY\n7\n2\n");
    std::ostringstream output;
    TerminalDesktop desktop(input, output, {});
    EXPECT_EQ(desktop.ShowMessage(kQuestion), Button::Yes);
    EXPECT_EQ(desktop.PickVendor(kVendors), 1U);
    EXPECT_EQ(desktop.ShowMessage(kQuestion), Button::No);
    EXPECT_EQ(desktop.PickVendor(kVendors), std::nullopt);
}

TEST(TerminalDesktop, RunsUnattendedWithALineForEachMessage) {
    // Must be ignored: the preset Yes wins over what is typed.
    std::istringstream input("no\n");
    std::ostringstream output;
    TerminalDesktop desktop(input, output, {.answer = Button::Yes});
    const auto view = desktop.CreateProgressView({});
    view->Show();
    view->SetText(ProgressLabel::Message, "Sending...");
    view->SetText(ProgressLabel::Item, "Acme");
    EXPECT_EQ(desktop.ShowMessage(kQuestion), Button::Yes);
    // The item "Acme" isn't written, only the message line.
    EXPECT_EQ(output.str(), "  Sending...\n  | Go on?\n  | yes or no> yes\n");
    // Yes isn't among the buttons of a Retry/Cancel box, so the box is declined; the vendor list
    // takes its first entry.
    EXPECT_EQ(desktop.ShowMessage(kProblem), Button::Cancel);
    EXPECT_EQ(desktop.PickVendor(kVendors), 0U);
}

}  // namespace
}  // namespace plqb::sandbox
