// The window model as the page's script sees it.
#include "model/calculation_file.h"
#include "model/file_names.h"
#include "model/window_model.h"
#include "sheet/calculation_sheet.h"
#include "sheet/sheet_render.h"

#include "web/page/page_project.h"

#include <emscripten/bind.h>

#include <string>

namespace tarnvik {
namespace {

using emscripten::val;

// Copies the view into an owned std::string, since the val here is built from a std::string and
// not from the view itself.
val text(std::string_view s) { return val(std::string(s)); }

// Gives the page each control kind under the enum's own spelling.
const char* kindName(ControlKind kind) {
    switch (kind) {
        case ControlKind::frame:
            return "frame";
        case ControlKind::textBox:
            return "textBox";
        case ControlKind::reportBox:
            return "reportBox";
        case ControlKind::dropDown:
            return "dropDown";
        case ControlKind::label:
            return "label";
        case ControlKind::optionButton:
            return "optionButton";
        case ControlKind::checkBox:
            return "checkBox";
        case ControlKind::pushButton:
            return "pushButton";
    }
    // Reached only for a kind value the switch does not list; the page then gets an empty kind
    // name instead of a failure.
    return "";
}

// The table in document order, each control with what it holds.
val controlsInDocumentOrder() {
    val all = val::array();
    // Controls are pushed in the order documentOrder yields them. Each one becomes a plain object
    // carrying its geometry, maxLength and accessibility links next to its name and kind, so the
    // page can lay them out in that same order.
    for (const Control* c : documentOrder()) {
        val control = val::object();
        control.set("name", text(c->name));
        control.set("kind", val(kindName(c->kind)));
        control.set("container", text(c->container));
        control.set("caption", text(c->caption));
        control.set("left", c->left);
        control.set("top", c->top);
        control.set("width", c->width);
        control.set("height", c->height);
        control.set("maxLength", c->maxLength);
        control.set("labelledBy", text(c->labelledBy));
        control.set("describedBy", text(c->describedBy));
        control.set("accessibleName", text(c->accessibleName));
        all.call<void>("push", control);
    }
    return all;
}

// Gathers the window's fixed facts, none of which need a WindowModel instance. These are the size
// in twips, notice and caption texts, project fields, saved-file rules, building classes, the
// control table and the names of specially treated controls. The page can read them before
// constructing a model.
val window() {
    val facts = val::object();
    facts.set("width", windowWidthTwips);
    facts.set("height", windowHeightTwips);
    facts.set("noticeTitle", text(noticeText::title));
    facts.set("noticeButton", text(noticeButton));
    facts.set("printSheetCaption", text(printSheetCaption));
    facts.set("sheetPageRule", sheetPageRule());
    facts.set("projectCaption", text(projectInfoCaption));
    val fields = val::array();
    for (const ProjectField& field : projectFields) {
        val one = val::object();
        one.set("key", text(field.key));
        one.set("caption", text(field.caption));
        fields.call<void>("push", one);
    }
    facts.set("projectFields", fields);
    val saved = val::object();
    saved.set("fileSuffix", text(savedCalculation::fileSuffix));
    saved.set("mimeType", text(savedCalculation::mimeType));
    saved.set("untitledFile", text(savedCalculation::untitledFile));
    // Cast to double so the limit reaches the script as an ordinary JS number, whatever integer
    // type the model declares it with.
    saved.set("maxFileBytes", static_cast<double>(savedCalculation::maxFileBytes));
    saved.set("saveCaption", text(savedCalculation::savePageCaption));
    saved.set("openCaption", text(savedCalculation::openPageCaption));
    saved.set("copyLinkCaption", text(savedCalculation::copyLinkCaption));
    saved.set("linkCopied", text(savedCalculation::linkCopied));
    facts.set("savedCalculation", saved);
    facts.set("startFocus", text(startFocus));
    val classes = val::array();
    for (std::string_view entry : buildingClassNames) classes.call<void>("push", text(entry));
    facts.set("buildingClasses", classes);
    facts.set("controls", controlsInDocumentOrder());
    // The controls the page itself treats apart, by the model's names for them.
    val names = val::object();
    names.set("buildingClass", text(control::buildingClass));
    names.set("totalPersons", text(control::totalPersons));
    names.set("volumeHeading", text(control::volumeHeading));
    names.set("volume", text(control::volume));
    names.set("report", text(control::report));
    facts.set("names", names);
    return facts;
}

// The common return shape of every event handler below: notice, focus and calculated, copied from
// the model's reaction. opened() adds its own fields to this object.
val toJs(const Reaction& reaction) {
    val result = val::object();
    result.set("notice", reaction.notice);
    result.set("focus", reaction.focus);
    result.set("calculated", reaction.calculated);
    return result;
}

// The calculation sheet of the report on display, as the sheet renders it in HTML (every text in
// it escaped); null before any report.
val sheetHtml(const WindowModel& model) {
    const auto sheet = shownSheet(model);
    // An empty result from shownSheet becomes null; otherwise the page gets the rendered HTML as a
    // string.
    return sheet ? val(renderSheetHtml(*sheet)) : val::null();
}

// Reads each field through its member pointer and stores it under the field's key. The object
// therefore carries the keys that projectFrom reads back in setProject.
val projectOf(const WindowModel& model) {
    val project = val::object();
    for (const ProjectField& field : projectFields)
        project.set(std::string(field.key), model.project().*field.member);
    return project;
}

// Opens what was read; what cannot be read is a notice. `startOver`: a refused link still leaves
// the window as start-up does, since the page was opened for it.
val opened(WindowModel& model, const std::variant<SavedCalculation, Refusal>& read,
           bool startOver) {
    // A refusal yields a notice with empty focus, calculated false, opened false and the refusal's
    // code, so the page can tell refusals apart.
    if (const auto* refusal = std::get_if<Refusal>(&read)) {
        // Only links reset the window before the notice. A refused file leaves the current inputs
        // as they were.
        if (startOver) model.startAgain();
        val result = toJs({cannotOpenNotice(*refusal), {}, {}, false});
        result.set("opened", false);
        result.set("code", refusal->code);
        return result;
    }
    // On success the reaction of openCalculation is returned, marked opened true. No code field is
    // set in this case.
    val result = toJs(openCalculation(model, std::get<SavedCalculation>(read)));
    result.set("opened", true);
    return result;
}

// A file's bytes as the page read them (a Uint8Array).
std::string bytesOf(const val& array) {
    // Allocates a zero-filled string of the array's length. The TypedArray set() then copies the
    // bytes straight into the string's storage through a memory view over it; for example, a
    // 3-byte Uint8Array gives a 3-character string. The view is used only within this statement,
    // while the buffer is alive.
    std::string bytes(array["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

// Everything a view shows, in one crossing.
val snapshot(const WindowModel& model) {
    val state = val::object();
    state.set("buildingClass", model.buildingClass());
    state.set("totalPersonsTooltip", model.totalPersonsTooltip());
    val controlsState = val::object();
    // One entry per control, keyed by its name, with text, visible and checked. The page can
    // redraw every control from this single object.
    for (const Control& c : controls()) {
        const ControlState& s = model.state(c.name);
        val one = val::object();
        one.set("text", s.text);
        one.set("visible", s.visible);
        one.set("checked", s.checked);
        controlsState.set(std::string(c.name), one);
    }
    state.set("controls", controlsState);
    // The sheet offer crosses as shown, offered and a reason text.
    const SheetOffer offer = model.sheetOffer();
    val sheet = val::object();
    sheet.set("shown", offer.shown);
    sheet.set("offered", offer.offered);
    sheet.set("reason", text(offer.reason));
    state.set("sheetOffer", sheet);
    const ResultMarks marks = model.resultMarks();
    val shownMarks = val::object();
    shownMarks.set("staleLine", text(marks.staleLine));
    shownMarks.set("undersizeLine", marks.undersizeLine);
    state.set("resultMarks", shownMarks);
    state.set("title", model.documentTitle());
    // With no shown calculation the page still receives a string, an empty one, so the field's
    // type never changes.
    state.set("volumeTerms", model.shownCalculation()
                                 ? volumeTermsText(model.shownCalculation()->result)
                                 : std::string());
    return state;
}

}  // namespace
}  // namespace tarnvik

// Registers the module's script surface: a free window() function and the WindowModel class. Event
// methods return the toJs shape of the model's reaction. The resulting state is read separately
// through snapshot and sheetHtml.
EMSCRIPTEN_BINDINGS(tarnvik) {
    using namespace tarnvik;
    using emscripten::optional_override;
    emscripten::function("window", &window);
    emscripten::class_<WindowModel>("WindowModel")
        .constructor<int>()
        .function("snapshot", optional_override([](const WindowModel& m) { return snapshot(m); }))
        .function("sheetHtml", optional_override([](const WindowModel& m) { return sheetHtml(m); }))
        .function("textEdited",
                  optional_override([](WindowModel& m, std::string box, std::string t) {
                      // The box name and text arrive as std::string values that embind converts
                      // from JS strings.
                      return toJs(m.textEdited(box, t));
                  }))
        .function("buildingClassChosen", optional_override([](WindowModel& m, int entry) {
                      return toJs(m.buildingClassChosen(entry));
                  }))
        .function("optionChosen", optional_override([](WindowModel& m, std::string option) {
                      return toJs(m.optionChosen(option));
                  }))
        .function("checkSet", optional_override([](WindowModel& m, std::string box, bool ticked) {
                      return toJs(m.checkSet(box, ticked));
                  }))
        .function("enterPressed", optional_override([](WindowModel& m, std::string box) {
                      return toJs(m.enterPressed(box));
                  }))
        .function("pressed", optional_override([](WindowModel& m, std::string button) {
                      return toJs(m.pressed(button));
                  }))
        .function("setProject", optional_override([](WindowModel& m, val project) {
                      // projectFrom skips any value that is not a string. A field missing from the
                      // given object, or not a string, stays at ProjectInfo's default rather than
                      // keeping its earlier value.
                      m.setProject(projectFrom(project));
                  }))
        .function("project", optional_override([](const WindowModel& m) { return projectOf(m); }))
        .function("calculationFile",
                  optional_override([](const WindowModel& m) { return calculationFileText(m); }))
        .function("calculationFileName", optional_override([](const WindowModel& m) {
                      // The suggested name is derived from the project fields alone, not from the
                      // controls' contents.
                      return suggestedCalculationFileName(m.project());
                  }))
        .function("calculationLink",
                  optional_override([](const WindowModel& m) { return calculationLink(m); }))
        .function("openFile", optional_override([](WindowModel& m, val bytes) {
                      // Raw file bytes are decoded by readCalculationFile. With startOver false, a
                      // refused file keeps the current window.
                      return opened(m, readCalculationFile(bytesOf(bytes)), false);
                  }))
        .function("openLink", optional_override([](WindowModel& m, std::string fragment) {
                      // A link fragment takes the same path as a file, but a refused link resets
                      // the window as at start-up.
                      return opened(m, readCalculationLink(fragment), true);
                  }))
        // The inputs the page held before a reload, as a link of its own; calculated only if they
        // had a current result.
        .function("restoreLink",
                  optional_override([](WindowModel& m, std::string fragment, bool calculate) {
                      // A fragment that does not read is dropped silently, with no notice, no
                      // reset and nothing returned. When it does read, openCalculation's reaction
                      // is discarded, and `calculate` decides whether a result is computed.
                      const auto read = readCalculationLink(fragment);
                      if (const auto* saved = std::get_if<SavedCalculation>(&read))
                          openCalculation(m, *saved, calculate);
                  }))
        .function("totalPersonsHovered", &WindowModel::totalPersonsHovered)
        .function("focusEntered", optional_override([](WindowModel& m, std::string control) {
                      // Records the newly focused control; nothing is returned to the page.
                      m.focusEntered(control);
                  }));
}
