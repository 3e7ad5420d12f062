/*
 * Supplies the fixed table that pairs help topic keys with a description of the place in the
 * program where each applies. Keys are text, because many carry letters or marks besides the
 * number. Numeric keys add up from menu entry, pulldown item and bar entry: 2851 is entry 2, item
 * 8, bar entry 1 plus 50 for the alter form, and 2745 is entry 2, item 7, bar entry 5 plus 40 for
 * remove mode. The offsets keep modes apart under one item: the alter form uses 2851 to 2858, the
 * alter page 2861 to 2869.
 */
#include "texts/help_contexts.h"

namespace {

// Menu topic numbers are entry x 1000 (+ item x 100 with the Plants, Work
// List, Misc Stuff or Quit pulldown open) + ScreenStep; feature screens set
// ScreenStep to their selected bar entry (+40 Remove, +50 Alter form, +60
// Alter page).
const std::vector<HelpContextEntry> kTable = {
    // The main menu.
    {"1000", "menu: NotePad"},
    {"2000", "menu: Plants, closed"},
    {"2100", "menu: Plants, View Plants"},
    {"2200", "menu: Plants, List Plants"},
    {"2300", "menu: Plants, Search"},
    {"2400", "menu: Plants, Tag List"},
    {"2500", "menu: Plants, UnTag All"},
    {"2600", "menu: Plants, New Plant"},
    {"2700", "menu: Plants, Remove Plant"},
    {"2800", "menu: Plants, Alter Plant"},
    {"3000", "menu: Tips & Hints, closed"},
    {"TIP", "menu: Tips & Hints pulldown open"},
    {"4000", "menu: Work List, closed"},
    {"4100", "menu: Work List, Select Month"},
    {"4200", "menu: Work List, Include Plants on List; and the compilation's count window"},
    {"4300", "menu: Work List, Edit Work List"},
    {"4400", "menu: Work List, Clear Old Work List"},
    {"4500", "menu: Work List, Print Work List"},
    {"5000", "menu: Misc Stuff, closed"},
    {"5100", "menu: Misc Stuff, Quick Guide"},
    {"5200", "menu: Misc Stuff, Hard Copy"},
    {"5300", "menu: Misc Stuff, Soft Copy"},
    {"5400", "menu: Misc Stuff, New Book"},
    {"5500", "menu: Misc Stuff, Change Book"},
    {"5600", "menu: Misc Stuff, Transfer Plants; and the transfer's count window"},
    {"5700", "menu: Misc Stuff, General Setup"},
    {"5800", "menu: Misc Stuff, About Tendril"},
    {"6000", "menu: Quit, closed"},
    {"6100", "menu: Quit, Return to DOS"},
    {"6200", "menu: Quit, Save Files"},
    {"7000", "menu: Help"},

    // The plant view page, view mode (bar entries 1 to 10).
    {"2101", "view page: NotePad"}, {"2102", "view page: Forward"}, {"2103", "view page: Backward"},
    {"2104", "view page: Tag"}, {"2105", "view page: UnTag"}, {"2106", "view page: Print"},
    {"2107", "view page: Main Menu"}, {"2108", "view page: Help"}, {"2109", "view page: Reference"},
    {"2110", "view page: Work Task"},
    // The plant list (bar entries 1 to 9) and its Expand window.
    {"2201", "plant list: NotePad"}, {"2202", "plant list: Forward"}, {"2203", "plant list: Backward"},
    {"2204", "plant list: Tag"}, {"2205", "plant list: UnTag"}, {"2206", "plant list: Expand"},
    {"2207", "plant list: Print"}, {"2208", "plant list: Main Menu"}, {"2209", "plant list: Help"},
    {"Expand", "plant list: the Expand window"},
    // The view page in remove mode (entries 1 to 9, +40).
    {"2741", "remove page: NotePad"}, {"2742", "remove page: Forward"}, {"2743", "remove page: Backward"},
    {"2744", "remove page: Remove"}, {"2745", "remove page: Print"}, {"2746", "remove page: Main Menu"},
    {"2747", "remove page: Help"}, {"2748", "remove page: Reference"}, {"2749", "remove page: Work Task"},
    // The view page in alter mode (entries 1 to 9, +60).
    {"2861", "alter page: NotePad"}, {"2862", "alter page: Forward"}, {"2863", "alter page: Backward"},
    {"2864", "alter page: Alterations"}, {"2865", "alter page: Print"}, {"2866", "alter page: Main Menu"},
    {"2867", "alter page: Help"}, {"2868", "alter page: Reference"}, {"2869", "alter page: Work Task"},
    // The entry form, New Plant (entries 1 to 8) and its panes (entry 6 + help letter).
    {"2601", "new plant form: NotePad"}, {"2602", "new plant form: Clear Slate"},
    {"2603", "new plant form: Save"}, {"2604", "new plant form: Main Menu"},
    {"2605", "new plant form: Help"}, {"2606", "new plant form: Plant Name"},
    {"2607", "new plant form: Reference"}, {"2608", "new plant form: Work Task"},
    {"2606N", "new plant pane: name"}, {"2606D", "new plant pane: description"},
    {"2606Z", "new plant pane: zone"}, {"2606C", "new plant panes: categories 1 to 6"},
    // The entry form, Alter Plant (entries 1 to 8, +50) and its panes.
    {"2851", "alter form: NotePad"}, {"2852", "alter form: Clear Changes"},
    {"2853", "alter form: Save"}, {"2854", "alter form: Main Menu"},
    {"2855", "alter form: Help"}, {"2856", "alter form: Plant Name"},
    {"2857", "alter form: Reference"}, {"2858", "alter form: Work Task"},
    {"2856N", "alter pane: name"}, {"2856D", "alter pane: description"},
    {"2856Z", "alter pane: zone"}, {"2856C", "alter panes: categories 1 to 6"},
    {"Alt_C", "the Quick Pick of categories (Alt C in a category field)"},

    // Create Search List: the bar (entries 1 to 5), the open field list
    // (Choose + the field's hot letter), the Fill in the blank dialogs (+ "*"),
    // the "Start Searching Plants ?" question (+ "R") and the On/Off box.
    {"2301", "search: NotePad"}, {"2302", "search: Choose, field list closed"},
    {"2303", "search: On/Off"}, {"2304", "search: Main Menu"}, {"2305", "search: Help"},
    {"2302P", "search field list: Plant Name"}, {"2302D", "search field list: Description"},
    {"2302Z", "search field list: Zone"}, {"2302R", "search field list: Reference"},
    {"2302W", "search field list: Work Task"}, {"2302C", "search field list: Category"},
    {"2302B", "search field list: Both Categories"}, {"2302E", "search field list: Either Category"},
    {"2302T", "search field list: Tag List"},
    {"2302P*", "search dialog: Plant Name"}, {"2302D*", "search dialog: Description"},
    {"2302Z*", "search dialog: Zone"}, {"2302R*", "search dialog: Reference"},
    {"2302W*", "search dialog: Work Task"}, {"2302C*", "search dialog: Category"},
    {"2302B*", "search dialog: Both Categories"}, {"2302E*", "search dialog: Either Category"},
    {"2302P*R", "Start Searching Plants ? after Plant Name"},
    {"2302D*R", "Start Searching Plants ? after Description"},
    {"2302Z*R", "Start Searching Plants ? after Zone"},
    {"2302R*R", "Start Searching Plants ? after Reference"},
    {"2302W*R", "Start Searching Plants ? after Work Task"},
    {"2302C*R", "Start Searching Plants ? after Category"},
    {"2302B*R", "Start Searching Plants ? after Both Categories"},
    {"2302E*R", "Start Searching Plants ? after Either Category"},
    {"2303*", "search: the On/Off option box"},

    // Work List.
    {"SetMon", "Select Month box"},
    // Misc Stuff.
    {"5100*", "the Quick Guide list"},
    {"QGU*", "a Quick Guide topic window"},
    {"TIP*", "a Tips & Hints topic window"},
    {"Send_P", "printing a set of plants: count window"},
    {"ErrHC", "printer error box"},
    {"5300*", "Soft Copy: the file name box"},
    {"AppOvr", "Soft Copy: Append or Replace box"},
    {"Send_F", "Soft Copy: count window"},
    {"5400*", "New Book: the title box"},
    {"PicCB", "the book picker (Change Book, Transfer Plants)"},
    {"CopMov", "Transfer Plants: Copy or Move box"},
    {"U1", "General Setup menu: Help Level"}, {"U2", "General Setup menu: Printer Control"},
    {"U3", "General Setup menu: Beeper Tone"}, {"U4", "General Setup menu: Cursor Size"},
    {"U5", "General Setup menu: Mouse Pointer"}, {"U6", "General Setup menu: Database Stats"},
    {"U7", "General Setup menu: Form Feed"},
    {"U1*", "Help Level option box"}, {"U2*", "Printer Control Code box"},
    {"U3*", "Set Beeper Tone window"}, {"U4*", "Set Cursor Size window"},
    {"U5*", "Set Mouse Pointer window"}, {"U6*", "Database Stats window"},
    {"U7*", "Form Feed option box"},
    {"About", "the About box"},

    // Boxes shared by many screens.
    {"Alt_Q", "the quit question (Return to DOS, Alt Q, F4)"},
    {"Alt_S", "the save question (Save Files, Alt S, F3)"},
    {"Alt_T", "the Tag List box (Tag List, Alt T, F5)"},
    {"Edit", "the text editor (NotePad, Work List, plant texts)"},
    {"View_R", "the Reference text window"},
    {"View_T", "the Work Task text window"},
    {"Search", "every Yes/No question but the search's own"},
    {"Select", "All Plants / Tag List / Search List choice"},
    {"P_Key", "notice boxes"},

    // The message box of every message a screen shows ("Err#" + number).
    {"Err#1", "Search List is empty"}, {"Err#2", "This Tendril book is empty"},
    {"Err#3", "Search List is full"}, {"Err#4", "Tag List is full"},
    {"Err#5", "Tag List is empty"}, {"Err#6", "Category List is empty"},
    {"Err#8", "Name can not be blank"}, {"Err#10", "NotePad feature has been turned OFF"},
    {"Err#12", "Can not find requested Path"}, {"Err#13", "Work List feature has been turned OFF"},
    {"Err#14", "Book name already exist"}, {"Err#15", "Invalid Book Name"},
    {"Err#16", "Mouse is not active"}, {"Err#18", "Insufficient Memory to load Help text"},
    {"Err#19", "Insufficient Memory to load Tendril Tips text"},
    {"Err#20", "Insufficient Memory to load Quick Guide text"},
    {"Err#21", "You can not Delete a Protected Plant"},
    {"Err#22", "You can not Alter a Protected Plant"},
    {"Err#24", "Invalid file name or path name"}, {"Err#25", "Insufficient disk space"},
    {"Err#26", "Error writing to file (a save that could not write a file)"},
    {"Err#27", "New/Alter feature has been turned OFF"}, {"Err#28", "Can not find TENDRIL.HLP file"},
    {"Err#29", "The current book does not have Tips & Hints"},
    {"Err#30", "Can not find TENDRIL.QGU file"},
    {"Err#31", "Insufficient disk space, can not add more Plants"},
    {"Err#32", "There are no books available for transfer"},
    {"Err#33", "Requested book can not be found"},
};

}  // namespace

// Gives out a reference to the one table, without copying it; it stays valid until the program
// ends. The table is a vector built during static initialisation, so initialisers of globals in
// other source files cannot count on it being filled. Entries keep the order written above. When
// changing keys, note that the same button can have different numbers: Reference is 2109 on the
// view page but 2748 in remove mode, where one Remove entry replaces Tag and UnTag. Suffixes build
// up along a search: 2302P is the field, 2302P* its dialog, 2302P*R the question after it; Tag
// List has just 2302T. Err# numbers have gaps, such as 7 and 9.
const std::vector<HelpContextEntry>& HelpContextTable() { return kTable; }
