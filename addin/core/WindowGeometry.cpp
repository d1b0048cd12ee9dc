/*
 * Holds a fixed table with one row of five strings for each window, and hands it out read-only.
 * The row, not the form, is the unit: frmStats has one row for a project and another for a module,
 * frmClipboardRing has one for each of its two uses, while frmReport has a single row that every
 * report shares. The strings are names of stored values, so respelling one, even where it looks
 * like a typing slip, names a different value and leaves what was saved under the old one unread.
 * One row takes its first string from the constant AutoAccessKeysOptionsKey instead of spelling it
 * here.
 */
#include "core/WindowGeometry.h"

#include <array>

namespace qv {

namespace {

// Several keys hold blanks or a "$"; they are stored exactly so.
constexpr std::array<WindowGeometryRow, 51> kRows = {{
    {"Procedure Builder", "PBWL46", "PBWT47", "PBWW48", "PBWH49"},  // frmProcedureBuilder
    {"Property Builder", "PrBW169", "PBdop170", "Proth171", "Pght172"},  // frmPropertyBuilder
    {"Auto Coder", "Aft177", "Aup178", "Auh179", "Aht180"},  // frmAutoCoder
    {"sfghsdfgksdfg3547yuj", "xdfhd3456hjdf5ghasd", "dfhdf5gas256dgsfgh", "", ""},  // frmAbout
    {"Code Maintenance", "Coft193", "Cp194", "idh195", "oigt196"},  // frmCodeMaintenance
    {"Search", "Seft185", "Seap186", "Seh187", "Seht188"},  // frmSearch
    {"SQL Formatter", "213ft", "214p", "215th", "S216ht"},  // frmSQLFormatter
    {"DB Data Scriptier", "fgbh201eft", "Dwp202", "203oth", "Doigh204"},  // frmDBScripter
    {"Control Defaulter", "Co228ft", "Co229op", "Cn230h", "Ctr231ht"},  // frmControlDefaulter
    {"Control Coder", "Co220ft", "C221op", "Con222h", "C223t"},  // frmControlCoder
    {"Template Coder", "Te232ft", "eT233p", "Tm234dh", "T235ht"},  // frmTemplateCoder
    {"Task List", "sdw45ygsdfgsdfgsdfg", "jilyuj47kdghnsbg", "jkl569gsdrfhghk", "pysrg4567haegatrh"},  // frmTaskList
    {"Strings Writer", "Stt209", "r w 210", "Strin211", "wSr212ht"},  // frmStringsWriter
    {"Mass Property Updater", "sdf456hgsdfhdfh", "jusd3456fhsdhdfsh", "fshgsw45rth", "erjaewf456gtjh"},  // frmMassPropertyUpdater
    {"ManEs148", "Man252eft", "bhMan253p", "hMa254h", "Mg255ht"},  // frmCustomErrorHandlers
    {"List My Callers", "L248ift", "LiM249p", "dL250dth", "Li251ht"},  // frmReport (every report)
    {"Standards Monitor", "St256eft", "Std257op", "Sn258th", "St259ht"},  // frmStandardsMonitor
    {"Auto Documentor", "dsfgsdfg470sdffg", "sdff460gsdfgdf", "sdfgsdfgdf480", "sdfgs490dfgs"},  // frmAutoDocumentor
    {"Project Stats", "sdh497689hkilhukzdfvsdfv", "rt78994ghdtrgilasdf", "dfgsd478rgjklsefas", "fbgh45767jkhjkghxgd"},  // frmStats (for a project)
    {"Module Stats", "sdfhdfghd4769fghdfx", "seg23638sdfgggjfjdfg", "g567fhdfghdfbh", "dgh567dghdghdf"},  // frmStats (for a module)
    {"DB Class Generator", "xcvbxcv134xfbdf", "sdfgsdfgsf3452dsfgdfg", "sdfgdfg411dxfgsdfsg", "dfsgsdf856gfsdgsdfg"},  // frmDBClassGenerator
    {"DB Class Generator Options", "sd656fgsdfgsdfgsdfg", "sdfg1117sdfgsdfgr", "sdfgsdfgsdfgsd555fg", "dsfg444sergre6sfgsdrf"},  // frmDBClassGeneratorOptions
    {"Multi Check in", "M244ft", "3Mu245p", "wMu246h", "cMut247t"},  // frmMultiCheckIn
    {"Get Latest Versions", "G240t", "Ge241r", "Ge242th", "Get243ght"},  // frmGetLatestVersions
    {"Tab Controller", "xdSt302rdyt", "dhbStd305op", "esdgSn310th", "d312gbsaergSht"},  // frmTabController
    {"Tab Controller Options", "werwerwer398ewrweqrqwer", "sdfgsdfgsdfgsdfg402ewrwercdgrfsdg", "rrrrerrtrefderf410eferfewrf", "fdgsdfgsdfg408dfgsdfg"},  // frmTabControllerOptions
    {"MsgBox Builder", "rqazqazsegf374efgf", "asdfasdf385sdfsdf", "qqqewfewr365rewf34df", "rewf361wertewrg1"},  // frmMsgboxBuilder
    {"Custom Utilities", "gfrhdf34htldhd4tyhj", "sdfhs8dhg3bjsa3dghdfg", "sdfjbgysdfyvg", "dfgjs536rgvserdtrh"},  // frmCustomUtilities
    {"Auto Enums", "sdhsghkasdfngsndfigh", "dfnhdfghdtynjdnsdgf", "sfhdhjdrsghjdghg", "dflgasdfigsdfghsdfgh"},  // frmAutoEnums
    {"Hot Key Setup", "fghdfghnsg87frbn", "fgh2xcfgndfgb", "sng56bsdfhwqrde", "ashsgfb546sfg"},  // frmHotKey
    {"Task Tracker", "sdvsdfvoiidb35gbd", "sdgpimdf$segdf3", "", ""},  // frmTaskTracker
    {"Menu Copier", "ergse43rgesrg338esrge", "aewf325td3fkjty", "dfgsdfgb332selfhbg", "sdfgsdffg344sfdgsdfg"},  // frmMenuCopier
    {"Clipboard Ring", "340esrhgbserg", "ergsg336esrgsgr", "esfg343sdfg", "ergrdh326erhtdf"},  // frmClipboardRing (as Clipboard Ring)
    {"Multi Clipboard", "sdrgjsgusdfgsdfgsdfgs", "sdfusdfbvgsdfuigsdfg", "ergeruglwiergwerg", "sdfhsdghdfghdghdhdfgh"},  // frmClipboardRing (as Multi Clipboard)
    {"Word Complete Setup", "erfewrfercr", "sfh357dfgfdsg", "fgxhhgfhfsdsfdg", "3333333"},  // frmWordCompleteSetup
    {"ewrwerqwer396qewrqwerqwer", "qasdfgasdfasdf", "rfriknsvvdfvfdv", "zxtgtbvrwvredvsdv", "gtfhdhdfhgfhdgfh"},  // frmWordCompleteOptions
    {"Project Backup Setup", "segerg4wer371ejdgjfghnfg", "wrettcrt366wertertcxc", "sdfgfgsdfg386rrrrrrrrrrsd", "adsfsdfadsa381earfsdfsdaf"},  // frmProjectBackupSetup
    {"PBO36", "PBOWL50", "PBOWT51", "PBOWW52", "PBOWH53"},  // frmProcedureBuilderOptions
    {"PrBO56", "Pref173", "Prerg174", "Proth175", "PWH176t"},  // frmPropertyBuilderOptions
    {"ACO63", "Adft181", "Aup182", "Auth183", "Auht184"},  // frmAutoCoderOptions
    {"CMS98", "Cot197", "nnp198", "tnh199", "oght200"},  // frmCodeMaintenanceOptions
    {"SO67", "Seeft189", "Seap190", "Seth191", "Seat192"},  // frmSearchOptions
    {"General Options", "Gn260t", "Ge261p", "Gn262h", "Gn263t"},  // frmGeneralOptions
    {"DDSrO112", "Dt205", "Dp206", "Dth207", "reit208"},  // frmDBScripterOptions
    {"List My Callers Options", "ew34ertwert414ert", "ertwertwertv415wertwertwert", "sfdgfdgsfdg403ertgwerwc", "ewrewrwer393werwerqer"},  // frmListMyCallersOptions
    {"SFO121", "217eft", "S218op", "S219omah", "S220QWHt"},  // frmSQLFormatterOptions
    {"CoCOs129", "dC224t", "Cont225ptndp", "swCon226th", "sdfgCo227ght"},  // frmControlCoderOptions
    {"MS Sourcesafe Options", "S236 ft", "eSo237p", "eS238h", "wS239t"},  // frmMSSourceSafeOptions
    {"srthsrtg500sfrgjnsreg", "dsfgsdfg136sdfgsdfg", "sdfgsdfg318dfgsdfg", "sdfsgfs278dfsdfsdf", "sd279fdsdfsdfasdfasdf"},  // frmAutoDocumentorOptions
    {AutoAccessKeysOptionsKey, "pu454sebgsss", "wolbsdfb454vd", "ose534fvsdvdfv", "ovrv33yebcsdc"},  // frmAutoAccessKeysOptions
    {"fhsdfhsghsergwtrh", "dfghdghsrthwryjwrt", "sfhsertjwrh", "fhsdfghdfh", "shsdtrhdfgh"},  // frmAutoEnumsOptions
}};

}  // namespace

// The span points straight at the constant array, which is built at compile time and lasts as long
// as the program, so callers may keep the span or pointers to its rows and must not free anything.
// Its length is the array's declared 51, not a count of the rows written: a further row without a
// larger number does not compile, while a larger number without a row adds a blank one at the end
// that callers would then visit. The rows for frmAbout and frmTaskTracker leave their last two
// strings empty, so code walking the span has to test for an empty name before using it as a key.
std::span<const WindowGeometryRow> WindowGeometryRows() { return kRows; }

}  // namespace qv
