#include "core/ToolIdentity.h"

#include <array>

namespace qv {

namespace {

constexpr std::array<PlacementSuffixRow, 7> kPlacementSuffixes{{
    {SuffixMenu, "the add-in's menu"},
    {SuffixToolbar, "the add-in's toolbar"},
    {SuffixCodeWindow, "the code window's context menu"},
    {SuffixFormDesigner, "the form designer's context menu"},
    {SuffixWindowMenu, "the IDE's Window menu"},
    {SuffixProjectExplorer, "the Project Explorer's context menu"},
    {SuffixImmediateWindow, "the Immediate window's context menu"},
}};

// Captions are shown exactly so, "DB Data Scriptier" and "Multi Check in" included.
constexpr std::array<ToolRow, 62> kTools{{
    {"Procedure Builder", "SPB35", true},
    {"Property Builder", "SPrB55", true},
    {"Auto Coder", "SAC62", true},
    {"Close Inactive Windows", "SCIW71", true},
    {"Clear Immediate Window", "SCIW73", true},
    {"Code Maintenance", "SCM97", true},
    {"Search", "SS66", true},
    {"Word Complete", "ShWoC90", true},
    {"Word Complete Setup", "SWCtSp91", true},
    {"SQL Formatter", "SSF120", true},
    {"DB Data Scriptier", "SDDSr111", true},
    {"Auto Declare", "SAD93", true},
    {"Template Coder", "STCod135", true},
    {"Standards Monitor", "SStMoi150", true},
    {"Tab Controller", "tsrjh294er", true},
    {"MsgBox Builder", "sdfgsdf450gsdfg", true},
    {"Auto Access Keys", "wjg7sfg323fsdgsdfg", true},
    {"Project Backup", "sardfijgnbs451sidjfgn", true},
    {"Project Backup Setup", "selkrjgnsdkjfgn452sekiruhg", true},
    {"DB Class Generator", "sdfgsdfg352dfgsdfg", true},
    {"Clipboard Ring", "skghsfd331fghndfshd", true},
    {"Menu Copier", "rtgertg399rsfgjnbdfg", true},
    {"Dirty Project", "328srgksjerg", false},
    {"Strings Writer", "SSW118", true},
    {"Control Coder", "SCCo128", true},
    {"Control Defaulter", "SCoDr133", true},
    {"Get Latest Versions", "SGLV137", true},
    {"Multi Check in", "SMCkIns145", true},
    {"MS Sourcesafe Options", "SSOs138", true},
    {"Procedure Header", "thshgg546fhfg", true},
    {"Show Error", "dghdf4hfghrbdfsb", true},
    {"Next Error", "tyjtj812fgeytjtyerd", true},
    {"Raise Error", "sghehtj346turtr", true},
    {"Blank Error", "dtrjyt81yhbthgfhsdd", true},
    {"5 Line Comment", "wdgfyokiur675hnhysdafd", true},
    {"3 Line Comment", "sdesertw3462ertret", true},
    {"Comment Block", "segrsfdgd546fgtrtssa", true},
    {"Uncomment Block", "erytjs25fgyrjjuj", true},
    {"Lower Case", "qertser762wergwtgtgt", true},
    {"Upper Case", "ywqrty2rbrfhhhhstr", true},
    {"Proper Case", "uosegfgy27678ujryjtj", true},
    {"Auto With", "ergsr45egwerg", true},
    {"Sort Lines", "sdfsdfggs456dfgsdfgsdfg", true},
    {"Add Line Numbers", "skjdgjdsf645gnsfd", true},
    {"Remove Line Numbers", "sdfgsdfg3456rhjutrjhyr", true},
    {"Split Line", "tysd3456ffytujdz", true},
    {"Join Lines", "dtkudhjgf345645gzdf", true},
    {"General Options", "SGOs153", true},
    {"Mass Property Updater", "dsgsdfg567sdfg", true},
    {"Auto Documentor", "wesrg455sdfhgbdaszfg", true},
    {"Hot Key Setup", "kwefdyberf45ju", true},
    {"Custom Error Handlers", "dsf3Tgs456dg", true},
    {"Add Module Header", "esfgfdsgdsf54gsdf", true},
    {"Project Stats", "xdfgh456dhgfhdhhdfghgfh", true},
    {"Module Stats", "dhmstr456hdfgjdghj", true},
    {"Custom Utilities", "stnhu56sdfhjstfgh", true},
    {"Auto Enums", "regierhgilailsdfg", true},
    {"Reverse String", "ase5ghaf5na34ergf", true},
    {"Task List", "easr345ghdfSEFGwefkqwerf", true},
    {"Task Tracker", "rxgfhlmxgfhegierhgilailsdfg", true},
    {"Move Declarations", "dfgmsdgsu465dfgsdfg", true},
    {"Format Procedure", "skldfjsd456fhasdkjlfhas456ksdfgludhfasd", true},
}};

// "Copy Control Code" lives under Auto Declare's key.
constexpr std::array<ContextPlacementRow, 26> kContextPlacements{{
    {"Proc. Recoder", " in Code Menu", "SCPR75", "o166"},
    {"List My Callers", " in Code Menu", "SLMCs147", "o166"},
    {"Enhanced Clipboard", " in Code Menu", "reYrgUdfg67JKAEWFdfadef", "o166"},
    {"Control Coder", " in Control Menu", "SCCo128", "ol168"},
    {"Control Defaulter", " in Control Menu", "SCoDr133", "ol168"},
    {"Set Tab Order", " in Control Menu", "SSTO152", "ol168"},
    {"Copy Control Code", " in Control Menu", "SAD93", "ol168"},
    {"Swap Controls", " in Control Menu", "sd324srtgseg", "ol168"},
    {"Selected Controls", " in Control Menu", "fd345sfdghjsga", "ol168"},
    {"Close Inactive Windows", " in Window Menu", "SCIW71", "qfjasf"},
    {"Module Stats", " in Project Explorer", "dhmstr456hdfgjdghj", "qfjasdrth"},
    {"Project Stats", " in Project Explorer", "xdfgh456dhgfhdhhdfghgfh", "qfjasdrth"},
    {"Tab Controller", " in Project Explorer", "tsrjh294er", "qfjasdrth"},
    {"Auto Access Keys", " in Project Explorer", "wjg7sfg323fsdgsdfg", "qfjasdrth"},
    {"Standards Monitor", " in Project Explorer", "SStMoi150", "qfjasdrth"},
    {"Menu Copier", " in Project Explorer", "rtgertg399rsfgjnbdfg", "qfjasdrth"},
    {"Mass Property Updater", " in Project Explorer", "dsgsdfg567sdfg", "qfjasdrth"},
    {"Clear Immediate Window", " in Immediate Window", "SCIW73", "fgbdgf"},
    {"Open Folder of File", " in Project Explorer", "sdfghsdfghsdfgsdfgsdf", "qfjasdrth"},
    {"Open File in Notepad", " in Project Explorer", "ioujyhbgdfdfhg", "qfjasdrth"},
    {"Revert to Saved Version", " in Project Explorer", "sdfjbgsdyafghsdfg", "qfjasdrth"},
    {"Multi Clipboard", " in Code Menu", "sdfguhsdfhguidfgsdfgsdfg", "o166"},
    {"Align Left", " in Control Menu", "sefghbserbgwuergw456erg", "ol168"},
    {"Align Top", " in Control Menu", "dfghd56456gfhfghdg", "ol168"},
    {"Expand Height", " in Control Menu", "rghgft3457hdjsjsfhjsgh", "ol168"},
    {"Expand Width", " in Control Menu", "gfhdt345hdgfhdghsdgfh", "ol168"},
}};

constexpr std::array<NamedPlacementRow, 6> kNamedPlacements{{
    {"SCIW71", SuffixWindowMenu, "Close Inactive Windows in Window Menu"},
    {"SCIW73", SuffixImmediateWindow, "Clear Immediate Window in Immediate Window"},
    {"tsrjh294er", SuffixProjectExplorer, "Tab Controller"},
    {"wjg7sfg323fsdgsdfg", SuffixProjectExplorer, "Auto Access Keys"},
    {"xdfgh456dhgfhdhhdfghgfh", SuffixProjectExplorer, "Project Stats"},
    {"dhmstr456hdfgjdghj", SuffixProjectExplorer, "Module Stats"},
}};

}  // namespace

std::span<const PlacementSuffixRow> PlacementSuffixes() { return kPlacementSuffixes; }
std::span<const ToolRow> Tools() { return kTools; }
std::span<const ContextPlacementRow> ContextPlacements() { return kContextPlacements; }
std::span<const NamedPlacementRow> NamedPlacements() { return kNamedPlacements; }

}  // namespace qv
