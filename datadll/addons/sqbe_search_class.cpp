/*
 * Holds the searchable fields, kept sorted by file and name, each with its criteria (match type,
 * value and limit, where type 0 ignores the criterion). It turns them into filter expression text,
 * joining one field's criteria with OR and separate fields with AND. OPENVIEW sets that filter on
 * the view manager and resets the view; FindMatch then reads records until one passes. WORK drives
 * these steps for the wizard: it sets WIZARDPAGE and answers 10 when a match is shown, 2
 * otherwise. current_ is the field ADDCRITERION writes to; ADDFIELD, SETFIELD and NEXTFIELD move
 * it.
 */
#include "datadll/addons/sqbe_search_class.h"

#include <algorithm>
#include <cctype>

#include "platform/trimmed.h"
#include "runtime/dates.h"
#include "runtime/expression/evaluate.h"
#include "runtime/expression/quoted_text.h"
#include "runtime/pictures.h"
#include "runtime/text_functions.h"
#include "runtime/window/dialogs.h"

namespace vx::SQBE {
namespace {

// Indexed by match type, 0 to 17; & marks the accelerator letter.
constexpr std::string_view kTexts[] = {"&Ignore this field",
                                       "&Equals",
                                       "&Does not equal",
                                       "&More than",
                                       "&Less than",
                                       "More &than or equal",
                                       "Less t&han or equal",
                                       "Inside &range",
                                       "&Outside range",
                                       "&Begins with",
                                       "E&nds with",
                                       "&Contains",
                                       "Doe&s not contain",
                                       "I&n this month of each year",
                                       "On this d&ay of each month",
                                       "In this &year",
                                       "On thi&s month + day",
                                       "I&n this year + month"};
// Icon names in the same order as kTexts.
constexpr std::string_view kIcons[] = {
    "~SQBE_IG.ICO", "~SQBE_EQ.ICO",  "~SQBE_NEQ.ICO", "~SQBE_GT.ICO", "~SQBE_LT.ICO",
    "~SQBE_GE.ICO", "~SQBE_LE.ICO",  "~SQBE_IR.ICO",  "~SQBE_OR.ICO", "~SQBE_BW.ICO",
    "~SQBE_EW.ICO", "~SQBE_CO.ICO",  "~SQBE_NCO.ICO", "~SQBE_EM.ICO", "~SQBE_ED.ICO",
    "~SQBE_EY.ICO", "~SQBE_EMD.ICO", "~SQBE_EYM.ICO"};

// The answer is a view into out, so out must outlive it: "Doe&s not contain" becomes "Does not
// contain".
std::string_view WithoutAccelerator(std::string_view text, std::string& out) {
  out.clear();
  for (char c : text)
    if (c != '&') out += c;
  return out;
}

// Text forms compare as upper-cased text and show [blank] for an empty value.
bool TextForm(int type) { return type == TYPE_STRING || type == TYPE_TEXT || type == TYPE_OPTION; }

bool NameCharacter(char c, bool first) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' ||
         (!first && std::isdigit(static_cast<unsigned char>(c)));
}

// PREFIX:NAME, when both are names (the application's, but they go into the expression as they
// are, so they are checked like everything else that does).
std::optional<std::string> FieldReference(const FIELDRECORD& f) {
  // Empty names fail. "CUS" and "Name" give "CUS:Name", while "Cust Name" gives nothing, so
  // BUILDFILTER refuses that field's active criteria.
  auto name = [](std::string_view n) {
    if (n.empty()) return false;
    for (std::size_t i = 0; i < n.size(); ++i)
      if (!NameCharacter(n[i], i == 0)) return false;
    return true;
  };
  if (!name(f.NAME) || (!f.PREFIX.empty() && !name(f.PREFIX))) return std::nullopt;
  return f.PREFIX.empty() ? f.NAME : f.PREFIX + ":" + f.NAME;
}

// A decimal number as the user wrote it ("-12", "3.50", "+7"), or nothing.
std::optional<std::string> Number(std::string_view text) {
  // Only a sign, digits and one point are allowed, and the text goes on as written apart from a
  // leading plus: " +7 " gives "7" and "3.50" stays, while "-", "." and "1.2.3" give nothing.
  std::string t(Trimmed(text));
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  if (t[0] == '-' || t[0] == '+') ++i;
  bool digits = false, point = false;
  for (std::size_t k = i; k < t.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(t[k]))) {
      digits = true;
    } else if (t[k] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  if (t[0] == '+') t.erase(0, 1);
  return t;
}

// A date as a day number: the number itself, or a date in the field's picture.
std::optional<long> DayNumber(std::string_view text, const std::string& picture) {
  // A whole non-negative number is taken as the day number itself. Anything else is run through
  // DEFORMAT with the field's picture, or @d6 when it has none, and a result of 0 counts as no
  // date.
  if (auto n = Number(text); n && n->find('.') == std::string::npos && (*n)[0] != '-')
    return std::stol(*n);
  const std::string day = DEFORMAT(Trimmed(text), picture.empty() ? "@d6" : picture);
  const auto n = Number(day);
  if (!n || *n == "0") return std::nullopt;
  return std::stol(*n);
}

}  // namespace

// A match type out of range answers an empty view.
std::string_view MatchTypeText(int match) {
  return match >= 0 && match <= 17 ? kTexts[match] : std::string_view();
}
std::string_view MatchTypeIcon(int match) {
  if (match == kMultipleIcon) return "~SQBE_MV.ICO";
  return match >= 0 && match <= 17 ? kIcons[match] : std::string_view();
}

// Types 0 to 2 apply to every field; 3 to 8 (comparisons and ranges) to ordered fields; 9 and 10
// to strings, pictures and text; 11 and 12 to strings and text; 13 to 17 to dates only.
bool Offers(int type, int match) {
  if (match < 0 || match > 17) return false;
  if (match <= 2) return true;
  const bool ordered = type == TYPE_STRING || type == TYPE_NUMBER || type == TYPE_PICTURE ||
                       type == TYPE_DATE || type == TYPE_NUMBER2;
  if (match <= 8) return ordered;
  if (match <= 10) return type == TYPE_STRING || type == TYPE_PICTURE || type == TYPE_TEXT;
  if (match <= 12) return type == TYPE_STRING || type == TYPE_TEXT;
  return type == TYPE_DATE;
}

// FIELDINDEX 0 makes NEXTFIELD answer 5 until the caller sets it to 1. No field is current until
// one is added or chosen.
void SEARCHCLASS0::INIT(std::string_view source, BrowseView* view, BrowseClass* viewManager,
                        std::string_view interface, bool supportSelect, bool supportSql,
                        int defaultString, int defaultNumber, int defaultPicture, int defaultDate,
                        int defaultOption, int defaultCheck, int defaultText) {
  SOURCE = source;
  VIEW = view;
  VIEWMGR = viewManager;
  INTERFACE = interface;
  SUPPORTSELECT = supportSelect;
  SUPPORTSQL = supportSql;
  DEFAULTMATCH_STRING = defaultString;
  DEFAULTMATCH_NUMBER = defaultNumber;
  DEFAULTMATCH_PICTURE = defaultPicture;
  DEFAULTMATCH_DATE = defaultDate;
  DEFAULTMATCH_OPTION = defaultOption;
  DEFAULTMATCH_CHECK = defaultCheck;
  DEFAULTMATCH_TEXT = defaultText;
  FIELD.clear();
  FIELDINDEX = 0;
  WIZARDPAGE = 1;
  current_ = -1;
}

void SEARCHCLASS0::KILL() {
  FIELD.clear();
  current_ = -1;
}

// upper_bound places a new field after any with the same file and name, which keeps FIELD in order
// (the compare is case-sensitive). The new field becomes current, so an ADDCRITERION that follows
// goes to it.
void SEARCHCLASS0::ADDFIELD(std::string_view display, std::string_view file,
                            std::string_view prefix, std::string_view name, int type,
                            std::string_view picture) {
  FIELDRECORD f;
  f.DISPLAY = display;
  f.FILE = CLIP(file);
  f.PREFIX = CLIP(prefix);
  f.NAME = CLIP(name);
  f.TYPE = type;
  f.PICTURE = CLIP(picture);
  // A trailing B (blank when zero) is a display matter; a search value of 0 must show.
  if (!f.PICTURE.empty() && (f.PICTURE.back() == 'B' || f.PICTURE.back() == 'b'))
    f.PICTURE.pop_back();
  auto at = std::upper_bound(FIELD.begin(), FIELD.end(), f, [](const auto& a, const auto& b) {
    return std::tie(a.FILE, a.NAME) < std::tie(b.FILE, b.NAME);
  });
  current_ = at - FIELD.begin();
  FIELD.insert(at, std::move(f));
}

// The first field whose file and name match after clipping becomes current and 0 is answered;
// otherwise the answer is 5 and the current field stays.
int SEARCHCLASS0::SETFIELD(std::string_view file, std::string_view name) {
  for (std::size_t i = 0; i < FIELD.size(); ++i) {
    if (FIELD[i].FILE == CLIP(file) && FIELD[i].NAME == CLIP(name)) {
      current_ = static_cast<long>(i);
      return 0;
    }
  }
  return 5;
}

// With FIELDINDEX set to 1, each call makes the next field current and moves on. With two fields,
// the first two calls make fields 0 and 1 current; the third answers 5 and resets FIELDINDEX to 0.
int SEARCHCLASS0::NEXTFIELD() {
  if (FIELDINDEX < 1 || FIELDINDEX > static_cast<long>(FIELD.size())) {
    FIELDINDEX = 0;
    return 5;
  }
  current_ = FIELDINDEX - 1;
  ++FIELDINDEX;
  return 0;
}

FIELDRECORD* SEARCHCLASS0::Current() {
  return current_ >= 0 && current_ < static_cast<long>(FIELD.size()) ? &FIELD[current_] : nullptr;
}

int SEARCHCLASS0::DefaultMatch(int type) const {
  switch (type) {
    case TYPE_STRING:
      return DEFAULTMATCH_STRING;
    case TYPE_NUMBER:
    case TYPE_NUMBER2:
      return DEFAULTMATCH_NUMBER;
    case TYPE_PICTURE:
      return DEFAULTMATCH_PICTURE;
    case TYPE_DATE:
      return DEFAULTMATCH_DATE;
    case TYPE_TEXT:
      return DEFAULTMATCH_TEXT;
    case TYPE_CHECK:
      return DEFAULTMATCH_CHECK;
    case TYPE_OPTION:
      return DEFAULTMATCH_OPTION;
    default:
      return 0;
  }
}

// An active criterion on a non-text field with no value takes "0". A NUMBER2 field takes limit "0"
// whenever its limit is empty. The display is built after both of these.
void SEARCHCLASS0::Normalise(const FIELDRECORD& field, CRITERION& c) const {
  if (!TextForm(field.TYPE) && c.TYPE != 0 && c.VALUE.empty()) c.VALUE = "0";
  if (field.TYPE == TYPE_NUMBER2 && c.LIMIT.empty()) c.LIMIT = "0";
  c.DISPLAY = DisplayOf(field, c);
}

// Ranges show both sides joined by " ... ", so a text range from "A" to nothing shows "A ...
// [blank]". Non-text fields show the value formatted by the picture and trimmed.
std::string SEARCHCLASS0::DisplayOf(const FIELDRECORD& field, const CRITERION& c) const {
  if (c.TYPE == 0) return {};
  const bool text = TextForm(field.TYPE);
  auto side = [&](const std::string& v) {
    if (text) return v.empty() ? std::string("[blank]") : v;
    return std::string(Trimmed(FORMAT(v, field.PICTURE)));
  };
  if (c.TYPE == MATCHTYPE_INSIDERANGE || c.TYPE == MATCHTYPE_OUTSIDERANGE)
    return side(c.VALUE) + " ... " + side(c.LIMIT);
  return side(c.VALUE);
}

// Without a current field nothing is added; CRITERIACOUNT is kept equal to the list's size.
void SEARCHCLASS0::ADDCRITERION(int matchType, std::string_view value, std::string_view limit) {
  FIELDRECORD* f = Current();
  if (!f) return;
  CRITERION c;
  c.TYPE = matchType;
  c.VALUE = CLIP(value);
  c.LIMIT = CLIP(limit);
  Normalise(*f, c);
  f->CRITERIA.push_back(std::move(c));
  f->CRITERIACOUNT = static_cast<int>(f->CRITERIA.size());
}

// Drops the ignored entries (type 0) and keeps the rest in order.
void SEARCHCLASS0::CLEANALLCRITERIA() {
  for (FIELDRECORD& f : FIELD) {
    std::erase_if(f.CRITERIA, [](const CRITERION& c) { return c.TYPE == 0; });
    f.CRITERIACOUNT = static_cast<int>(f.CRITERIA.size());
  }
}

void SEARCHCLASS0::EMPTYALLCRITERIA() {
  for (FIELDRECORD& f : FIELD) {
    f.CRITERIA.clear();
    f.CRITERIACOUNT = 0;
  }
}

bool SEARCHCLASS0::CHECKCRITERIONENTERED() const {
  for (const FIELDRECORD& f : FIELD)
    for (const CRITERION& c : f.CRITERIA)
      if (c.TYPE != 0) return true;
  return false;
}

// The first criterion that cannot become a term ends the build with no filter and writes "display:
// reason" to error. A field with no active criteria adds nothing, so no criteria at all give an
// empty filter. For a CUS:Name field with Equals "Smith" and Begins with "Jo", the text is
// (UPPER(CUS:Name) = UPPER(…) OR SUB(UPPER(CUS:Name),1,2) = UPPER(…)), where each … is QuotedText
// of the value.
std::optional<std::string> SEARCHCLASS0::BUILDFILTER(std::string* error) {
  SUMMARIZECRITERIA();
  auto fail = [&](const FIELDRECORD& f, const std::string& why) -> std::optional<std::string> {
    if (error) *error = (f.DISPLAY.empty() ? f.NAME : f.DISPLAY) + ": " + why;
    return std::nullopt;
  };
  std::string filter;
  for (const FIELDRECORD& f : FIELD) {
    std::vector<std::string> terms;
    const std::optional<std::string> ref = FieldReference(f);
    for (const CRITERION& c : f.CRITERIA) {
      if (c.TYPE == 0) continue;
      // A field whose reference fails is refused only when it has an active criterion.
      if (!ref) return fail(f, "the field has no name an expression can use");
      if (!Offers(f.TYPE, c.TYPE)) {
        std::string plain;
        return fail(f, "\"" + std::string(WithoutAccelerator(MatchTypeText(c.TYPE), plain)) +
                           "\" does not apply to this field");
      }
      const std::string& F = *ref;
      // Begins with and ends with on a picture field also compare as text.
      const bool text =
          TextForm(f.TYPE) || (f.TYPE == TYPE_PICTURE &&
                               (c.TYPE == MATCHTYPE_BEGINSWITH || c.TYPE == MATCHTYPE_ENDSWITH));
      // Indexed by match type; only types 1 to 6 reach it, because Offers and the cases around it
      // handle every other type.
      static const char* kOps[] = {"", " = ", " <> ", " > ", " < ", " >= ", " <= "};
      std::string term;
      if (text) {
        const std::string field = "UPPER(" + F + ")";
        const std::string v = "UPPER(" + QuotedText(c.VALUE) + ")";
        const std::string l = "UPPER(" + QuotedText(c.LIMIT) + ")";
        // Ends with and contains compare with the value upper-cased here, as a literal.
        const std::string upper_v = QuotedText(UPPER(c.VALUE));
        // The value's length bounds begins with and ends with: "Jo" gives 2, so SUB takes the
        // field's first two characters.
        const std::string n = std::to_string(c.VALUE.size());
        switch (c.TYPE) {
          case 7:
            term = "(" + field + " >= " + v + " AND " + field + " <= " + l + ")";
            break;
          case 8:
            term = "~(" + field + " >= " + v + " AND " + field + " <= " + l + ")";
            break;
          case 9:
            term = "SUB(" + field + ",1," + n + ") = " + v;
            break;
          case 10:
            term = "RIGHT(" + field + "," + n + ") = " + upper_v;
            break;
          case 11:
            term = "INSTRING(" + upper_v + "," + field + ",1)";
            break;
          case 12:
            term = "~INSTRING(" + upper_v + "," + field + ",1)";
            break;
          default:
            term = field + kOps[c.TYPE] + v;
            break;
        }
      } else if (f.TYPE == TYPE_DATE) {
        const auto v = DayNumber(c.VALUE, f.PICTURE);
        if (!v) return fail(f, "\"" + c.VALUE + "\" is not a date");
        std::optional<long> l;
        if (c.TYPE == 7 || c.TYPE == 8) {
          l = DayNumber(c.LIMIT, f.PICTURE);
          if (!l) return fail(f, "\"" + c.LIMIT + "\" is not a date");
        }
        // Year, month and day come from the value's day number. The month and day types compare
        // only those parts, so a March value with type 13 gives MONTH(F) = 3 whatever the year.
        const auto d = static_cast<std::int32_t>(*v);
        const std::string y = std::to_string(YEAR(d)), m = std::to_string(MONTH(d)),
                          day = std::to_string(DAY(d)), V = std::to_string(*v);
        switch (c.TYPE) {
          case 7:
            term = "(" + F + " >= " + V + " AND " + F + " <= " + std::to_string(*l) + ")";
            break;
          case 8:
            term = "~(" + F + " >= " + V + " AND " + F + " <= " + std::to_string(*l) + ")";
            break;
          case 13:
            term = "MONTH(" + F + ") = " + m;
            break;
          case 14:
            term = "DAY(" + F + ") = " + day;
            break;
          case 15:
            term = "YEAR(" + F + ") = " + y;
            break;
          case 16:
            term = "(MONTH(" + F + ") = " + m + " AND DAY(" + F + ") = " + day + ")";
            break;
          case 17:
            term = "(YEAR(" + F + ") = " + y + " AND MONTH(" + F + ") = " + m + ")";
            break;
          default:
            term = F + kOps[c.TYPE] + V;
            break;
        }
      } else {
        // Numbers, check boxes and pictures take numbers; a picture field's value that is no
        // number is compared as the text it is.
        std::optional<std::string> v = Number(c.VALUE), l = Number(c.LIMIT);
        const bool ranged = c.TYPE == 7 || c.TYPE == 8;
        // When a picture field's value, or a range's limit, is not a number, both become quoted
        // text, so the whole range compares as text.
        if (f.TYPE == TYPE_PICTURE && (!v || (ranged && !l))) {
          v = QuotedText(c.VALUE);
          l = QuotedText(c.LIMIT);
        }
        if (!v) return fail(f, "\"" + c.VALUE + "\" is not a number");
        if (ranged && !l) return fail(f, "\"" + c.LIMIT + "\" is not a number");
        if (c.TYPE == 7)
          term = "(" + F + " >= " + *v + " AND " + F + " <= " + *l + ")";
        else if (c.TYPE == 8)
          term = "~(" + F + " >= " + *v + " AND " + F + " <= " + *l + ")";
        else
          term = F + kOps[c.TYPE] + *v;
      }
      terms.push_back(std::move(term));
    }
    if (terms.empty()) continue;
    if (!filter.empty()) filter += " AND ";
    // One field's terms are ORed and bracketed when there is more than one, so the AND between
    // fields never mixes with them.
    if (terms.size() > 1) filter += "(";
    for (std::size_t i = 0; i < terms.size(); ++i) filter += (i ? " OR " : "") + terms[i];
    if (terms.size() > 1) filter += ")";
  }
  return filter;
}

// A filter that cannot be built shows its error and changes nothing. A filter the view manager
// refuses is cleared under "QBE" again before false is returned. On success the view restarts in
// the current order, or in order 1 when there is none, and both counters start at 0.
bool SEARCHCLASS0::OPENVIEW() {
  std::string error;
  const std::optional<std::string> filter = BUILDFILTER(&error);
  if (!filter) {
    MESSAGE(error, "Search", MessageIcon::Exclamation);
    return false;
  }
  FILTER = *filter;
  if (VIEWMGR) {
    // A filter the evaluator cannot take (one past its limits) is said, never cut short.
    if (!VIEWMGR->SetFilterExpression(FILTER, "QBE", BrowseClass::AllOrders)) {
      MESSAGE("The search cannot be run: " + VIEWMGR->FilterError(), "Search",
              MessageIcon::Exclamation);
      VIEWMGR->ClearFilter("QBE", BrowseClass::AllOrders);
      return false;
    }
  }
  if (VIEW) VIEW->Reset(VIEWMGR && VIEWMGR->CurrentOrder() ? VIEWMGR->CurrentOrder() : 1);
  matches_ = 0;
  read_ = 0;
  return true;
}

// The filter is parsed once per call against the view manager's bindings. Records are read until
// one passes it and CHECKHIDDENCRITERIA answers false. read_ counts every record read and matches_
// counts each match. A read callback answering false stops the search, and reaching the end of the
// view answers false. An empty FILTER lets every record through to the hidden check.
bool SEARCHCLASS0::FindMatch(const std::function<bool()>& read) {
  if (!VIEW || !VIEWMGR) return false;
  const Expression filter(FILTER, VIEWMGR->Bindings);
  if (!filter.ok()) return false;
  while (VIEW->Next()) {
    ++read_;
    if (read && !read()) return false;
    if ((FILTER.empty() || filter.Evaluate().IsTrue()) && !CHECKHIDDENCRITERIA()) {
      ++matches_;
      return true;
    }
  }
  return false;
}

// Answers 10 when a matching record is to be shown and 2 to stay in the wizard. From
// FindMatchShown, 1 is a match, 0 is none (shown with a message and page 3) and a negative answer
// is a cancel. Without SUPPORTSELECT the action is 1, a plain search. Action 0 goes to page 5; any
// other action tags the matches instead, and action 2 first offers to clear existing tags when
// there are some.
int SEARCHCLASS0::WORK(bool findNext) {
  if (findNext) {
    const int found = FindMatchShown();
    if (found == 1) return 10;
    if (found == 0) {
      MESSAGE("There are no more matching records!", {}, MessageIcon::Exclamation);
      WIZARDPAGE = 3;
    }
    return 2;
  }
  if (!CHECKCRITERIONENTERED()) {
    MESSAGE("You must specify at least one search field!", {}, MessageIcon::Exclamation);
    WIZARDPAGE = 3;
    return 2;
  }
  const int action = SUPPORTSELECT ? BeginSearch() : 1;
  if (action == 0) {
    WIZARDPAGE = 5;
    return 2;
  }
  if (action == 2 && !FSTTAG().empty() &&
      MESSAGE("Clear old selections first?", {}, MessageIcon::Question, BUTTON_YES | BUTTON_NO) ==
          BUTTON_YES)
    NEWTAG();
  if (action != 1) return TagMatches(action);
  if (!OPENVIEW()) return 2;
  const int found = FindMatchShown();
  if (found < 0) return 2;  // cancelled: the user knows
  if (found == 0) {
    MESSAGE("There are no matching records!", {}, MessageIcon::Exclamation);
    WIZARDPAGE = 3;
    return 2;
  }
  return 10;
}

}  // namespace vx::SQBE
