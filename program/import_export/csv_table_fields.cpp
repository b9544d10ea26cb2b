/*
 * Describes the three tables the comma-delimited exports and imports work on: each field list is
 * paired with the table's file manager, its export read order, its numbering key and that key's
 * field name. Each table is built once, on the first call of its accessor. The other helpers take
 * a "PREFIX:Field" name to its form prompt or to the record field it stands for, and read a
 * field's current value out of the table's buffer as text and, for integer fields, also as a
 * number.
 */
#include "program/import_export/csv_table_fields.h"

#include "datadll/dictionary/dictionary_keys.h"
#include "datadll/dictionary/table_managers.h"
#include "framework/file_manager.h"
#include "runtime/fixed_string.h"
#include "runtime/storage/record_codec.h"

namespace vx {
namespace {

// The order of these entries is the order the exports write columns and the import window lists
// target fields. A CsvAssignment indexes into this array, so reordering entries changes which
// column an assignment means.
constexpr CsvTableField kScheduleFields[] = {
    {"SCH:TaskType", "@s20", "Task Type"},
    {"SCH:Category", "@s20", "Category"},
    {"SCH:Description", "@s40", "Description"},
    {"SCH:Command", "@s255", "Program or document to start"},
    {"SCH:Path", "@s255", "Folder to start program or document in"},
    {"SCH:ScheduleType", "@s15", "Perform"},
    {"SCH:Sunday", "@n3", "Sunday"},
    {"SCH:Monday", "@n3", "Monday"},
    {"SCH:Tuesday", "@n3", "Tuesday"},
    {"SCH:Wednesday", "@n3", "Wednesday"},
    {"SCH:Thursday", "@n3", "Thursday"},
    {"SCH:Friday", "@n3", "Friday"},
    {"SCH:Saturday", "@n3", "Saturday"},
    {"SCH:MonthRepeat", "@s18", "Repeat (Per Month)"},
    {"SCH:Offset", "@n-2b", "Days to Offset"},
    {"SCH:Every", "@n6", "Every..."},
    {"SCH:Every1st", "@n3", "Weeks: 1st"},
    {"SCH:Every2nd", "@n3", "Weeks: 2nd"},
    {"SCH:Every3rd", "@n3", "Weeks: 3rd"},
    {"SCH:Every4th", "@n3", "Weeks: 4th"},
    {"SCH:EveryLast", "@n3", "Weeks: Last"},
    {"SCH:LastDayofMonth", "@n3", "Month End"},
    {"SCH:EveryType", "@s20", "Every... (units)"},
    {"SCH:Date", "@d17b", "Start"},
    {"SCH:Time", "@t7b", "Start Time"},
    {"SCH:LastRunDate", "@d17b", "Last performed"},
    {"SCH:LastRunTime", "@t7b", "Last performed (time)"},
    {"SCH:SkipNextTime", "@n3", "Skip next regular occurrence"},
    {"SCH:Alarm", "@n3", "Play a WAV file as an alarm"},
    {"SCH:AlarmFile", "@s254", "WAV File to Play"},
    {"SCH:AdvanceWarnDate", "@d17b", "Advance warning"},
    {"SCH:AdvanceWarnTime", "@t7b", "Advance warning (time)"},
    {"SCH:AdvanceWarned", "@n3", "Advance warning given"},
    {"SCH:Warn", "@n3", "Warn if not run on specified date"},
    {"SCH:SkipIfMissed", "@n3", "Skip if not run at specified time"},
    {"SCH:SkipIfScriptActive", "@n3", "Skip if a script is running"},
    {"SCH:NoHistory", "@n3", "No History"},
    {"SCH:UserSkip", "@n3", "Before performing task, give option to skip"},
    {"SCH:Disabled", "@n3", "Disable"},
    {"SCH:Skipped", "@n3", "Skipped"},
    {"SCH:ExpiryDate", "@d17", "End (blank=never)"},
    {"SCH:ExpiryTime", "@t7b", "End (time)"},
    {"SCH:ShiftType", "@s20", "When a task falls on an excepted day"},
    {"SCH:ExceptWeekends", "@n3", "Except weekends"},
    {"SCH:ExceptWeekdays", "@n3", "Except weekdays"},
    {"SCH:ExceptHolidays", "@n3", "Except holidays"},
    {"SCH:ExceptTime", "@n3", "Except time range"},
    {"SCH:ExceptTimeBegin", "@t3", "Except time range: Begin"},
    {"SCH:ExceptTimeEnd", "@t3", "Except time range: End"},
    {"SCH:Message", "@s4096", "Message"},
};

constexpr CsvTableField kContactFields[] = {
    {"C_:Notes", "@s1024", "Notes"},
    {"C_:LastName", "@s30", "Last Name"},
    {"C_:FirstName", "@s20", "First Name"},
    {"C_:AddressLine1", "@s30", "Address Line 1"},
    {"C_:AddressLine2", "@s30", "Address Line 2"},
    {"C_:AddressLine3", "@s30", "Address Line 3"},
    {"C_:PostalCode", "@s10", "Postal Code"},
    {"C_:WorkDayPhone", "@s20", "Work/Day Phone"},
    {"C_:HomeEveningPhone", "@s20", "Home/Evening Phone"},
    {"C_:Fax", "@s20", "Fax"},
    {"C_:OtherPhone", "@s20", "Other Phone"},
    {"C_:Email", "@s40", "Email"},
    {"C_:WebSite", "@s60", "Web Site"},
    {"C_:ContactCategory", "@s20", "Contact Category"},
};

constexpr CsvTableField kToDoFields[] = {
    {"TDO:Done", "@n1", "Done"},
    {"TDO:Priority", "@n2", "Priority"},
    {"TDO:Category", "@s20", "Category"},
    {"TDO:ToDo", "@s80", "To Do Item (Description)"},
    {"TDO:CompletionDate", "@d17b", "Completion Date"},
    {"TDO:CompletionTime", "@t7b", "Completion Time"},
    {"TDO:Notes", "@s4096", "Notes"},
    {"TDO:Resolution", "@s1000", "Resolution"},
};

}  // namespace

const CsvTable& ScheduleCsvTable() {
  // The members are function pointers, not values, so the file managers and keys are looked up
  // only when called. They are not captured while this static is initialised. Schedule exports
  // read by category and date, but imports number new records from the ID key.
  static const CsvTable table{"Schedule",
                              [] { return ACCESS_SCHEDULE; },
                              [] { return &SCH_KEYCATEGORYDATE; },
                              [] { return &SCH_KEYID; },
                              "ID",
                              kScheduleFields};
  return table;
}

const CsvTable& ContactCsvTable() {
  // Contacts export and number their records by the same key, the client ID.
  static const CsvTable table{"Contact",
                              [] { return ACCESS_CONTACT; },
                              [] { return &C__KEYCLIENTID; },
                              [] { return &C__KEYCLIENTID; },
                              "ClientID",
                              kContactFields};
  return table;
}

const CsvTable& ToDoCsvTable() {
  // To-do records have no numbering key or ID field, so both are null. Callers must check for null
  // before using either.
  static const CsvTable table{"Todo",
                              [] { return ACCESS_TODO; },
                              [] { return &TDO_KEYCATEGORY; },
                              []() -> const storage::KeyDef* { return nullptr; },
                              nullptr,
                              kToDoFields};
  return table;
}

// This is a linear, exact match on the full name, prefix included. A name that is in no entry
// comes back unchanged, so an unknown column "C_:Spouse" shows as "C_:Spouse".
std::string CsvFieldPrompt(const CsvTable& table, std::string_view name) {
  for (const CsvTableField& field : table.fields) {
    if (field.name == name) return field.prompt;
  }
  return std::string(name);
}

// The name splits at its first colon. With "C_:LastName", "C_" must match the table's prefix and
// "LastName" must be one of its fields. A name with no colon, another table's prefix or an unknown
// field gives null.
const storage::FieldDef* CsvFieldDef(const storage::TableDef& def, std::string_view name) {
  const std::size_t colon = name.find(':');
  if (colon == std::string_view::npos ||
      !storage::detail::SameName(name.substr(0, colon), def.prefix))
    return nullptr;
  const int index = def.FieldIndex(name.substr(colon + 1));
  // The index is checked for a negative value before it is used, so a failed lookup never indexes
  // the field array.
  return index < 0 ? nullptr : &def.fields[static_cast<std::size_t>(index)];
}

bool CsvFieldValue(const storage::TableDef& def, const storage::FieldDef& field, std::string& text,
                   std::int64_t& number) {
  const char* record = static_cast<const char*>(def.buffer());
  // Only integer-like types count as numbers. Decimal fields are read as text alone, so their
  // `number` stays 0 and the answer is false.
  const bool is_number = !storage::IsText(field.type) && field.type != storage::FieldType::Decimal;
  text = storage::FieldText(field, record);
  // Text fields are cut to the length ClipView gives, which drops the trailing blanks of a
  // fixed-width field. "Smith" stored in a 30-wide field comes back as five characters.
  if (storage::IsText(field.type)) text.resize(ClipView(text).size());
  number = is_number ? storage::FieldInteger(field, record) : 0;
  return is_number;
}

}  // namespace vx
