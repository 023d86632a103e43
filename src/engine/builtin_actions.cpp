// Registration of the built-in commands into the group "_QVK", in the order
// the look-up relies on. Each row: name, code, parameter count and the
// parameter type codes written as digits.

#include "engine/command_table.h"

#include <cassert>
#include <string_view>

namespace quarvel::engine {
namespace {

// One command as written in the table below. The views point at string literals, which live as
// long as the program, and registration copies what it needs, so no row has to be kept alive by
// anyone.
struct BuiltInRow {
    std::string_view Name;
    // Identifies the command once it is found. It is independent of the row's place: GotoPage
    // stands first with code 17, AlertBox seventh with code 1.
    std::int32_t Code;
    // The exact number of arguments a line must give; PrepareArguments reports an error for more
    // or fewer. It must not exceed kMaxParams, since it also sets the length of the span passed on
    // below.
    std::uint8_t Count;
    // One digit per parameter, the first digit for argument 1, each being the number of a
    // ParamType. Empty for a command without parameters.
    std::string_view Types;
};

// The digits decide how an argument is treated before the command sees it. In SetVar, "64" makes
// the first argument a variable name, so "[x]" arrives as "x", and the second a value that is
// evaluated but may stay empty. In If, "414" evaluates both outer arguments and leaves the middle
// one as text. A "2" keeps a leading "!", where a "1" would take it off as the literal mark.
// Changing a digit therefore changes what existing scripts pass to the command. The longest row
// has eight parameters, within the limit of ten.
constexpr BuiltInRow kBuiltIns[] = {
    {"GotoPage", code::GotoPage, 1, "1"},
    {"GotoPrevPage", code::GotoPrevPage, 0, ""},
    {"GotoNextPage", code::GotoNextPage, 0, ""},
    {"GotoFirstPage", code::GotoFirstPage, 0, ""},
    {"GotoLastPage", code::GotoLastPage, 0, ""},
    {"ReturnToPage", code::ReturnToPage, 0, ""},
    {"AlertBox", code::AlertBox, 2, "22"},
    {"MessageBox", code::MessageBox, 4, "2226"},
    {"InputBox", code::InputBox, 3, "226"},
    {"FileOpenBox", code::FileOpenBox, 5, "21161"},
    {"FileSaveBox", code::FileSaveBox, 4, "2116"},
    {"FolderBox", code::FolderBox, 2, "26"},
    {"Balloon", code::Balloon, 1, "2"},
    {"StickyNote", code::StickyNote, 4, "3323"},
    {"PopUpImage", code::PopUpImage, 6, "335313"},
    {"Menu", code::Menu, 3, "332"},
    {"MenuEx", code::MenuEx, 4, "3326"},
    {"Find", code::Find, 1, "1"},
    {"FindFirst", code::FindFirst, 2, "21"},
    {"FindNext", code::FindNext, 0, ""},
    {"HelpTopic", code::HelpTopic, 1, "1"},
    {"Exit", code::Exit, 2, "22"},
    {"PlayCartoonFile", code::PlayCartoonFile, 8, "33335331"},
    {"PlayFlicFile", code::PlayFlicFile, 7, "3333531"},
    {"PlaySoundFile", code::PlaySoundFile, 2, "51"},
    {"PlayVideoFile", code::PlayVideoFile, 6, "333351"},
    {"StopMedia", code::StopMedia, 1, "1"},
    {"MCICommand", code::MCICommand, 1, "1"},
    {"PlayTone", code::PlayTone, 1, "3"},
    {"SoundBuzzer", code::SoundBuzzer, 0, ""},
    {"SystemSound", code::SystemSound, 1, "1"},
    {"GetVolume", code::GetVolume, 2, "16"},
    {"SetVolume", code::SetVolume, 2, "13"},
    {"FileCopy", code::FileCopy, 2, "11"},
    {"FileErase", code::FileErase, 1, "1"},
    {"FileExists", code::FileExists, 2, "16"},
    {"CreateFolder", code::CreateFolder, 1, "1"},
    {"RemoveFolder", code::RemoveFolder, 1, "1"},
    {"ExtractFile", code::ExtractFile, 2, "51"},
    {"FileRead", code::FileRead, 3, "736"},
    {"FileWrite", code::FileWrite, 3, "731"},
    {"FileInsLine", code::FileInsLine, 2, "73"},
    {"FileDelLine", code::FileDelLine, 2, "73"},
    {"FileLen", code::FileLen, 2, "76"},
    {"ExtractFilePath", code::ExtractFilePath, 2, "16"},
    {"ExtractFileName", code::ExtractFileName, 2, "16"},
    {"ExtractFileExt", code::ExtractFileExt, 2, "16"},
    {"ExtractFileDrive", code::ExtractFileDrive, 2, "16"},
    {"RegistryRead", code::RegistryRead, 3, "116"},
    {"RegistryWrite", code::RegistryWrite, 3, "111"},
    {"PrintPage", code::PrintPage, 1, "1"},
    {"PrintImageFile", code::PrintImageFile, 2, "53"},
    {"PrintImageFileWH", code::PrintImageFileWH, 3, "533"},
    {"PrintTextFile", code::PrintTextFile, 3, "225"},
    {"PrintDataFile", code::PrintDataFile, 3, "225"},
    {"PrintSetup", code::PrintSetup, 1, "6"},
    {"StrIns", code::StrIns, 4, "1136"},
    {"StrDel", code::StrDel, 4, "1336"},
    {"StrLen", code::StrLen, 2, "16"},
    {"SubStr", code::SubStr, 4, "1336"},
    {"SearchStr", code::SearchStr, 3, "116"},
    {"StrUpper", code::StrUpper, 2, "16"},
    {"StrLower", code::StrLower, 2, "16"},
    {"StrReplace", code::StrReplace, 4, "1116"},
    {"StrParse", code::StrParse, 4, "1166"},
    {"HideObject", code::HideObject, 3, "133"},
    {"ShowObject", code::ShowObject, 3, "133"},
    {"DisableObject", code::DisableObject, 1, "1"},
    {"EnableObject", code::EnableObject, 1, "1"},
    {"GetObjectInfo", code::GetObjectInfo, 3, "116"},
    {"MoveObject", code::MoveObject, 3, "133"},
    {"SizeObject", code::SizeObject, 3, "133"},
    {"ObjectToFront", code::ObjectToFront, 1, "1"},
    {"ObjectToBack", code::ObjectToBack, 1, "1"},
    {"FocusObject", code::FocusObject, 1, "1"},
    {"RefreshObject", code::RefreshObject, 1, "1"},
    {"GetObjectHandle", code::GetObjectHandle, 2, "16"},
    {"GIFPlay", code::GIFPlay, 2, "13"},
    {"GIFStop", code::GIFStop, 1, "1"},
    {"MediaPlayerPlay", code::MediaPlayerPlay, 1, "1"},
    {"MediaPlayerStop", code::MediaPlayerStop, 1, "1"},
    {"MediaPlayerPause", code::MediaPlayerPause, 1, "1"},
    {"MediaPlayerRewind", code::MediaPlayerRewind, 1, "1"},
    {"TimerStart", code::TimerStart, 2, "13"},
    {"TimerStop", code::TimerStop, 1, "1"},
    {"ListBoxGetItem", code::ListBoxGetItem, 3, "136"},
    {"ListBoxAddItem", code::ListBoxAddItem, 3, "131"},
    {"ListBoxMoveItem", code::ListBoxMoveItem, 3, "133"},
    {"ListBoxDeleteItem", code::ListBoxDeleteItem, 2, "13"},
    {"ListBoxChangeItem", code::ListBoxChangeItem, 3, "131"},
    {"ListBoxSize", code::ListBoxSize, 2, "16"},
    {"ListBoxFindItem", code::ListBoxFindItem, 3, "116"},
    {"ListBoxSort", code::ListBoxSort, 1, "1"},
    {"TrackBarSetMin", code::TrackBarSetMin, 2, "13"},
    {"TrackBarSetMax", code::TrackBarSetMax, 2, "13"},
    {"BrowserGoTo", code::BrowserGoTo, 2, "11"},
    {"BrowserBack", code::BrowserBack, 1, "1"},
    {"BrowserForward", code::BrowserForward, 1, "1"},
    {"BrowserHome", code::BrowserHome, 1, "1"},
    {"BrowserSearch", code::BrowserSearch, 1, "1"},
    {"BrowserPrint", code::BrowserPrint, 1, "1"},
    {"BrowserStop", code::BrowserStop, 1, "1"},
    {"BrowserExport", code::BrowserExport, 2, "16"},
    {"ArticleJumpTo", code::ArticleJumpTo, 2, "11"},
    {"PictureMagnify", code::PictureMagnify, 2, "13"},
    {"InternetLink", code::InternetLink, 1, "1"},
    {"SendMail", code::SendMail, 5, "11221"},
    {"Run", code::Run, 3, "111"},
    {"DOSCommand", code::DOSCommand, 3, "111"},
    {"SendKeys", code::SendKeys, 2, "11"},
    {"RunQuarvel", code::RunQuarvel, 2, "11"},
    {"ExecuteAddOn", code::ExecuteAddOn, 2, "11"},
    {"ImageWindow", code::ImageWindow, 4, "2335"},
    {"TextWindow", code::TextWindow, 7, "2333351"},
    {"CloseWindow", code::CloseWindow, 1, "1"},
    {"CustomWindow", code::CustomWindow, 5, "23311"},
    {"CloseCustomWindow", code::CloseCustomWindow, 1, "1"},
    {"If", code::If, 3, "414"},
    {"While", code::While, 3, "414"},
    {"Loop", code::Loop, 3, "336"},
    {"GotoLine", code::GotoLine, 1, "4"},
    {"Call", code::Call, 1, "1"},
    {"GoSub", code::GoSub, 1, "1"},
    {"Return", code::Return, 0, ""},
    {"SetMousePos", code::SetMousePos, 2, "33"},
    {"GetMousePos", code::GetMousePos, 2, "66"},
    {"ClickMouse", code::ClickMouse, 0, ""},
    {"Delay", code::Delay, 1, "3"},
    {"Random", code::Random, 2, "36"},
    {"Math", code::Math, 3, "336"},
    {"SystemInfo", code::SystemInfo, 2, "16"},
    {"Suspend", code::Suspend, 1, "1"},
    {"SetVar", code::SetVar, 2, "64"},
    {"SaveVariables", code::SaveVariables, 1, "1"},
    {"LoadVariables", code::LoadVariables, 1, "1"},
    {"ClearVariables", code::ClearVariables, 0, ""},
    {"DeleteArray", code::DeleteArray, 2, "63"},
};

} // namespace

// Call this before any plug-in adds its group: groups are ranked by their place in the list, and a
// plug-in registered ahead of this one would win every name they share. A second call would append
// another group of the same name, whose commands the look-up would not return while the first
// group exists. The returned reference stays valid until the group is removed, because the table
// keeps its groups in a list.
ActionGroupRec& RegisterBuiltInActions(CommandTable& table) {
    // No library stands behind this group, so it has neither path nor handle, and OnRemove stays
    // unset. The kind and the name together are what BuiltInGroup looks for.
    ActionGroupRec& group =
        table.NewActionGroup(std::string(kBuiltInGroupName), {}, nullptr, kBuiltInGroup);
    // If two rows had the same name, the earlier one would answer the look-up, as both belong to
    // the same group.
    for (const BuiltInRow& row : kBuiltIns) {
        // Fresh zeros for each row, so that no type code is left over from a longer row before it.
        // Index 0 is argument 1 here; RegisterAction moves the codes up by one when it stores
        // them.
        std::array<std::uint8_t, kMaxParams> types{};
        // A count and a type string that disagree are caught in builds with assertions only.
        // Without them, missing digits leave ptNone and surplus digits are ignored.
        assert(row.Types.size() == row.Count);
        // The second bound keeps the writes inside the array even for a type string of more than
        // ten digits.
        for (std::size_t i = 0; i < row.Types.size() && i < types.size(); ++i) {
            // Turns the digit character into its number: '3' becomes 3, which is ptNumber.
            types[i] = static_cast<std::uint8_t>(row.Types[i] - '0');
        }
        // The span covers just the codes this row declares. They are copied into the action during
        // the call, so the local array may end with this pass of the loop.
        table.RegisterAction(group, row.Code, row.Name, std::span(types.data(), row.Count),
                             row.Count);
    }
    return group;
}

} // namespace quarvel::engine
