/*
 * Chooses the plural form of a count in three steps: GetPluralRule turns a language code into a
 * rule number, GetPluralType turns rule and count into a plural type, and GetPluralTypeIndex finds
 * that type's place among the rule's forms. The rule numbers 0 to 16 tie RuleOfRow, Lists and
 * GetPluralType together, so a change to one rule has to be made in all three. For "ru" and 23 the
 * steps give rule 6, Few and index 1. The tables are built on first use and do not change
 * afterwards.
 */
#include "Platform/Localization/PluralRules.h"

#include <algorithm>
#include <array>
#include <map>

namespace Platform::Localization {

namespace {

// Name and code of every row, in table order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 271> kRows{{
    {"Abkhazian", "ab"}, {"Afar", "aa"}, {"Afrikaans", "af"}, {"Akan", "ak"}, {"Albanian", "sq"},
    {"Amharic", "am"}, {"Arabic", "ar"}, {"Arabic/Algeria", "ar-DZ"}, {"Arabic/Bahrain", "ar-BH"},
    {"Arabic/Egypt", "ar-EG"}, {"Arabic/Iraq", "ar-IQ"}, {"Arabic/Jordan", "ar-JO"}, {"Arabic/Kuwait", "ar-KW"},
    {"Arabic/Lebanon", "ar-LB"}, {"Arabic/Libya", "ar-LY"}, {"Arabic/Morocco", "ar-MA"}, {"Arabic/Oman", "ar-OM"},
    {"Arabic/Qatar", "ar-QA"}, {"Arabic/Saudi Arabia", "ar-SA"}, {"Arabic/Syria", "ar-SY"},
    {"Arabic/Tunisia", "ar-TN"}, {"Arabic/U.A.E.", "ar-AE"}, {"Arabic/Yemen", "ar-YE"}, {"Aragonese", "an"},
    {"Armenian", "hy"}, {"Assamese", "as"}, {"Avaric", "av"}, {"Avestan", "ae"}, {"Aymara", "ay"},
    {"Azerbaijani", "az"}, {"Bambara", "bm"}, {"Bashkir", "ba"}, {"Basque", "eu"}, {"Basque/Spain", "eu-ES"},
    {"Belarusian", "be"}, {"Bengali", "bn"}, {"Bihari", "bh"}, {"Bislama", "bi"}, {"Bosnian", "bs"},
    {"Breton", "br"}, {"Bulgariaa", "bg"}, {"Burmese", "my"}, {"Catalan", "ca"}, {"Chamorro", "ch"},
    {"Chechen", "ce"}, {"Chichewa", "ny"}, {"Chinese", "zh"}, {"Chinese/Hong Kong", "zh-HK"},
    {"Chinese/Macau", "zh-MO"}, {"Chinese/PRC", "zh-CN"}, {"Chinese/Simplified", "zh-CN"},
    {"Chinese/Singapore", "zh-SG"}, {"Chinese/Taiwan", "zh-TW"}, {"Chinese/Traditional", "zh-TW"},
    {"Chuvash", "cv"}, {"Cornish", "kw"}, {"Corsican", "co"}, {"Cree", "cr"}, {"Croatian", "hr"},
    {"Croatian/Bosnia and Herzegovina", "hr-BA"}, {"Czech", "cs"}, {"Danish", "da"}, {"Divehi", "dv"},
    {"Dutch", "nl"}, {"Dutch/Belgium", "nl-BE"}, {"Dutch/Netherlands", "nl-NL"}, {"Dzongkha", "dz"},
    {"English", "en"}, {"English/Australia", "en-AU"}, {"English/Belize", "en-BZ"}, {"English/Canada", "en-CA"},
    {"English/Caribbean", "en-CB"}, {"English/Ireland", "en-IE"}, {"English/Jamaica", "en-JM"},
    {"English/New Zealand", "en-NZ"}, {"English/Republic of the Philippines", "en-PH"},
    {"English/South Africa", "en-ZA"}, {"English/Trinidad", "en-TT"}, {"English/United Kingdom", "en-GB"},
    {"English/United States", "en-US"}, {"English/Zimbabwe", "en-ZW"}, {"Esperanto", "eo"}, {"Estonian", "et"},
    {"Ewe", "ee"}, {"Faeroese", "fo"}, {"Fijian", "fj"}, {"Finnish", "fi"}, {"French", "fr"},
    {"French/Belgium", "fr-BE"}, {"French/Canada", "fr-CA"}, {"French/France", "fr-FR"},
    {"French/Luxembourg", "fr-LU"}, {"French/Principality of Monaco", "fr-MC"}, {"French/Switzerland", "fr-CH"},
    {"Fulah", "ff"}, {"Galician", "gl"}, {"Galician/Spain", "gl-ES"}, {"Georgian", "ka"}, {"German", "de"},
    {"German/Austria", "de-AT"}, {"German/Germany", "de-DE"}, {"German/Liechtenstein", "de-LI"},
    {"German/Luxembourg", "de-LU"}, {"German/Switzerland", "de-CH"}, {"Greek", "el"}, {"Guaraní", "gn"},
    {"Gujarati", "gu"}, {"Haitian", "ht"}, {"Hausa", "ha"}, {"Hebrew", "he"}, {"Herero", "hz"}, {"Hindi", "hi"},
    {"Hiri Motu", "ho"}, {"Hungarian", "hu"}, {"Interlingua", "ia"}, {"Indonesian", "id"}, {"Interlingue", "ie"},
    {"Irish", "ga"}, {"Igbo", "ig"}, {"Inupiaq", "ik"}, {"Ido", "io"}, {"Icelandic", "is"}, {"Italian", "it"},
    {"Italian/Italy", "it-IT"}, {"Italian/Switzerland", "it-CH"}, {"Inuktitut", "iu"}, {"Japanese", "ja"},
    {"Javanese", "jv"}, {"Kalaallisut", "kl"}, {"Kannada", "kn"}, {"Kanuri", "kr"}, {"Kashmiri", "ks"},
    {"Kazakh", "kk"}, {"Central Khmer", "km"}, {"Kikuyu", "ki"}, {"Kinyarwanda", "rw"}, {"Kirghiz", "ky"},
    {"Komi", "kv"}, {"Kongo", "kg"}, {"Korean", "ko"}, {"Kurdish", "ku"}, {"Kuanyama", "kj"}, {"Latin", "la"},
    {"Luxembourgish", "lb"}, {"Ganda", "lg"}, {"Limburgan", "li"}, {"Lingala", "ln"}, {"Lao", "lo"},
    {"Latvian", "lv"}, {"Luba-Katanga", "lu"}, {"Lithuanian", "lt"}, {"Manx", "gv"}, {"Macedonian", "mk"},
    {"Malagasy", "mg"}, {"Malay", "ms"}, {"Malay/Brunei Darussalam", "ms-BN"}, {"Malay/Malaysia", "ms-MY"},
    {"Malayalam", "ml"}, {"Maltese", "mt"}, {"Maori", "mi"}, {"Marathi", "mr"}, {"Marshallese", "mh"},
    {"Mongolian", "mn"}, {"Nauru", "na"}, {"Navajo", "nv"}, {"North Ndebele", "nd"}, {"Nepali", "ne"},
    {"Ndonga", "ng"}, {"Northern Sotho", "ns"}, {"Norwegian", "nb"}, {"Norwegian/Nynorsk", "nn"},
    {"Sichuan Yi", "ii"}, {"South Ndebele", "nr"}, {"Occitan", "oc"}, {"Ojibwa", "oj"}, {"Church Slavic", "cu"},
    {"Oromo", "om"}, {"Oriya", "or"}, {"Ossetian", "os"}, {"Pali", "pi"}, {"Pashto", "ps"}, {"Persian", "fa"},
    {"Polish", "pl"}, {"Portuguese", "pt"}, {"Portuguese/Brazil", "pt-BR"}, {"Portuguese/Portugal", "pt-PT"},
    {"Punjabi", "pa"}, {"Quechua", "qu"}, {"Quechua/Bolivia", "qu-BO"}, {"Quechua/Ecuador", "qu-EC"},
    {"Quechua/Peru", "qu-PE"}, {"Rhaeto-Romanic", "rm"}, {"Romanian", "ro"}, {"Rundi", "rn"}, {"Russian", "ru"},
    {"Russian/Republic of Moldova", "ru-MO"}, {"Sanskrit", "sa"}, {"Sardinian", "sc"}, {"Sindhi", "sd"},
    {"Northern Sami", "se"}, {"Samoan", "sm"}, {"Sango", "sg"}, {"Serbian", "sr"},
    {"Serbian/Bosnia and Herzegovina", "sr-BA"}, {"Serbian/Serbia and Montenegro", "sr-SP"},
    {"Scottish Gaelic", "gd"}, {"Shona", "sn"}, {"Sinhala", "si"}, {"Slovak", "sk"}, {"Slovenian", "sl"},
    {"Somali", "so"}, {"Southern Sotho", "st"}, {"Spanish", "es"}, {"Spanish/Argentina", "es-AR"},
    {"Spanish/Bolivia", "es-BO"}, {"Spanish/Castilian", "es-ES"}, {"Spanish/Chile", "es-CL"},
    {"Spanish/Colombia", "es-CO"}, {"Spanish/Costa Rica", "es-CR"}, {"Spanish/Dominican Republic", "es-DO"},
    {"Spanish/Ecuador", "es-EC"}, {"Spanish/El Salvador", "es-SV"}, {"Spanish/Guatemala", "es-GT"},
    {"Spanish/Honduras", "es-HN"}, {"Spanish/Mexico", "es-MX"}, {"Spanish/Nicaragua", "es-NI"},
    {"Spanish/Panama", "es-PA"}, {"Spanish/Paraguay", "es-PY"}, {"Spanish/Peru", "es-PE"},
    {"Spanish/Puerto Rico", "es-PR"}, {"Spanish/Spain", "es-ES"}, {"Spanish/Uruguay", "es-UY"},
    {"Spanish/Venezuela", "es-VE"}, {"Spanish/Latin Americas", "es-US"}, {"Sundanese", "su"}, {"Swahili", "sw"},
    {"Swati", "ss"}, {"Swedish", "sv"}, {"Swedish/Finland", "sv-FI"}, {"Swedish/Sweden", "sv-SE"},
    {"Tamil", "ta"}, {"Tatar", "tt"}, {"Telugu", "te"}, {"Tajik", "tg"}, {"Thai", "th"}, {"Tigrinya", "ti"},
    {"Tibetan", "bo"}, {"Turkmen", "tk"}, {"Tagalog", "tl"}, {"Tswana", "tn"}, {"Tonga", "to"}, {"Turkish", "tr"},
    {"Tsonga", "ts"}, {"Twi", "tw"}, {"Tahitian", "ty"}, {"Uighur", "ug"}, {"Ukrainian", "uk"}, {"Urdu", "ur"},
    {"Uzbek", "uz"}, {"Venda", "ve"}, {"Vietnamese", "vi"}, {"Volapük", "vo"}, {"Walloon", "wa"}, {"Welsh", "cy"},
    {"Wolof", "wo"}, {"Frisian", "fy"}, {"Xhosa", "xh"}, {"Yiddish", "yi"}, {"Yoruba", "yo"}, {"Zhuang", "za"},
    {"Zulu", "zu"},
}};

// substr clamps to the length of s, so a text shorter than the prefix compares unequal instead of
// throwing.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Rows whose family is not 1, by name or by name prefix (the regional rows of a language).
std::int32_t RuleOfRow(std::string_view name)
{
    // The prefixes take in the regional rows, such as "Chinese/PRC" and "Malay/Malaysia". "Malay"
    // also matches "Malayalam", a different language, which is why this branch sends that one name
    // back to rule 1.
    if (StartsWith(name, "Chinese") || StartsWith(name, "Malay") || name == "Georgian" || name == "Indonesian" ||
        name == "Japanese" || name == "Korean" || name == "Persian" || name == "Swahili" || name == "Tatar" ||
        name == "Thai" || name == "Turkish")
        return StartsWith(name, "Malayalam") ? 1 : 0;
    if (StartsWith(name, "French") || name == "Maori" || name == "Portuguese/Brazil" || name == "Uzbek")
        return 2;
    if (name == "Romanian")
        return 4;
    // Names are compared whole here: the regional Croatian and Serbian rows take rule 5 while
    // plain "Croatian" and "Serbian" take rule 6 below, and a prefix test would merge them.
    if (name == "Latvian" || name == "Lithuanian" || name == "Croatian/Bosnia and Herzegovina" ||
        name == "Serbian/Bosnia and Herzegovina" || name == "Serbian/Serbia and Montenegro")
        return 5;
    if (name == "Belarusian" || name == "Bosnian" || name == "Croatian" || name == "Russian" ||
        name == "Russian/Republic of Moldova" || name == "Serbian" || name == "Ukrainian")
        return 6;
    if (name == "Czech" || name == "Slovak")
        return 7;
    if (name == "Polish")
        return 8;
    if (name == "Slovenian")
        return 9;
    if (name == "Irish")
        return 10;
    if (StartsWith(name, "Arabic"))
        return 11;
    if (name == "Maltese")
        return 12;
    if (name == "Macedonian")
        return 13;
    if (name == "Icelandic")
        return 14;
    if (name == "Welsh")
        return 16;
    // A name that matched nothing above lands here without any error, so a respelled row in kRows
    // can silently lose its rule.
    return 1;
}

// Keeps the order of kRows. The rule is derived from the name rather than the code because codes
// repeat: "Chinese/PRC" and "Chinese/Simplified" are both "zh-CN".
std::vector<LocalizePluralsHelper::Row> BuildRows()
{
    std::vector<LocalizePluralsHelper::Row> rows;
    rows.reserve(kRows.size());
    for (const auto& [name, code] : kRows) {
        LanguageCodeDef def;
        def.Code = std::string(code);
        // GoogleCode is not filled: nothing reads it.
        def.HasJoinedWords = StartsWith(name, "Chinese") || name == "Japanese" || name == "Thai";
        def.PluralRule = RuleOfRow(name);
        rows.push_back({name, std::move(def)});
    }
    return rows;
}

using P = EPluralType;

// The position in the outer array is the rule number, and the position inside a list is the index
// of the form to show. Reordering a list therefore changes which form existing texts get: in list
// 6 One, Few and Plural are forms 0, 1 and 2.
const std::array<std::vector<EPluralType>, 17>& Lists()
{
    static const std::array<std::vector<EPluralType>, 17> lists{{
        {P::Plural},
        {P::One, P::Plural},
        {P::One, P::Plural},
        {P::One, P::Two, P::Few, P::Plural},
        {P::One, P::Few},
        {P::Zero, P::One, P::Few, P::Plural},
        {P::One, P::Few, P::Plural},
        {P::One, P::Few, P::Plural},
        {P::One, P::Few, P::Plural},
        {P::One, P::Two, P::Few, P::Plural},
        {P::One, P::Two, P::Few, P::Many, P::Plural},
        {P::Zero, P::One, P::Two, P::Few, P::Many, P::Plural},
        {P::One, P::Few, P::Many, P::Plural},
        {P::One, P::Plural},
        {P::One, P::Two, P::Few, P::Plural},
        {P::One, P::Two, P::Few, P::Many, P::Plural},
        {P::Zero, P::One, P::Two, P::Few, P::Many, P::Plural},
    }};
    return lists;
}

} // namespace

// Changes only the bytes A to Z, whatever the C locale is, so the bytes of multi-byte UTF-8
// characters pass through untouched.
std::string AsciiLower(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

// The rows are built on the first call and live until the process ends, so callers may keep the
// reference.
const std::vector<LocalizePluralsHelper::Row>& LocalizePluralsHelper::LanguagesDef()
{
    static const std::vector<Row> rows = BuildRows();
    return rows;
}

// A rule outside 0 to 16 gives an empty list, not an error; the list is static because a reference
// to it is returned.
const std::vector<EPluralType>& LocalizePluralsHelper::RulesPluralTypes(std::int32_t rule)
{
    static const std::vector<EPluralType> none;
    if (rule < 0 || rule > 16)
        return none;
    return Lists()[static_cast<std::size_t>(rule)];
}

std::int32_t LocalizePluralsHelper::GetPluralRule(std::string_view langCode)
{
    // Two bytes: the codes are ASCII; a longer code is cut, as regional codes are.
    std::string code = AsciiLower(langCode.size() > 2 ? langCode.substr(0, 2) : langCode);
    // The code is at most two letters by now, so only rows with a bare code can match: "fr-CA"
    // becomes "fr" and takes the rule of "French", 2.
    for (const Row& row : LanguagesDef())
        if (row.Def.Code == code)
            return std::clamp(row.Def.PluralRule, 0, 16);
    // An unknown or empty code gets rule 0, under which each count is Plural.
    return 0;
}

// Within a rule the first test that holds decides, so exact counts stand before the ranges that
// could contain them. For a negative count m10 and m100 are zero or negative and miss the tests
// for positive digits: under rule 6, -21 gives m10 -1 and ends as Plural.
EPluralType LocalizePluralsHelper::GetPluralType(std::int32_t rule, std::int32_t n)
{
    // C++'s remainder takes the sign of the dividend, as the table expects.
    const std::int32_t m10 = n % 10;
    // The last two digits tell the teens from other counts with the same last digit: 11 and 21
    // both have m10 1, but m100 is 11 and 21.
    const std::int32_t m100 = n % 100;
    switch (rule) {
    case 0:
        return P::Plural;
    case 1:
        return n == 1 ? P::One : P::Plural;
    case 2:
        // Zero shares the singular here: 0 and 1 give One, 2 gives Plural. Negative counts give
        // One as well.
        return n < 2 ? P::One : P::Plural;
    case 3:
        // This rule looks at the whole count, not its last digits: 11 is One and 15 is Few, but 21
        // and 111 are Plural.
        if (n == 1 || n == 11)
            return P::One;
        if (n == 2 || n == 12)
            return P::Two;
        if (InRange(n, 3, 10) || InRange(n, 13, 19))
            return P::Few;
        return P::Plural;
    case 4:
        // Zero needs its own test, since its m100 of 0 lies below the range that follows.
        if (n == 0)
            return P::Few;
        if (n == 1)
            return P::One;
        // The last two digits count, so 15 and 115 are Few, while 25 and 125 are Plural.
        if (InRange(m100, 1, 19))
            return P::Few;
        return P::Plural;
    case 5:
        if (n == 0)
            return P::Zero;
        if (m10 == 1 && m100 != 11)
            return P::One;
        if (m10 == 1)
            return P::Plural;
        // There is no upper bound on the digit: 25 and 27 are Few. 15 is Plural because its m100
        // is among the teens, and 30 because its last digit is 0.
        if (m10 >= 2 && !InRange(m100, 10, 19))
            return P::Few;
        return P::Plural;
    case 6:
        // 21 and 101 are One; 11 fails this test, has no last digit from 2 to 4 either, and ends
        // as Plural.
        if (m10 == 1 && m100 != 11)
            return P::One;
        // The second range takes the teens out: 23 is Few, but 13 and 113, with the same last
        // digit, are Plural.
        if (InRange(m10, 2, 4) && !InRange(m100, 12, 14))
            return P::Few;
        return P::Plural;
    case 7:
        // Unlike rule 6 this one compares the whole count: 3 is Few, but 21 and 23 are Plural.
        if (n == 1)
            return P::One;
        if (InRange(n, 2, 4))
            return P::Few;
        return P::Plural;
    case 8:
        // One is the count 1 alone, so 21 is Plural here where rule 6 gives One; Few is chosen as
        // in rule 6, so 23 is Few.
        if (n == 1)
            return P::One;
        if (InRange(m10, 2, 4) && !InRange(m100, 12, 14))
            return P::Few;
        return P::Plural;
    case 9:
        // The last two digits decide everything: 1 and 101 are One, 102 is Two, 103 and 104 are
        // Few, and 5 and 11 are Plural.
        if (m100 == 1)
            return P::One;
        if (m100 == 2)
            return P::Two;
        if (m100 == 3 || m100 == 4)
            return P::Few;
        return P::Plural;
    case 10:
        // The whole count is compared: 5 is Few and 8 is Many, but 25 and 108 are Plural.
        if (n == 1)
            return P::One;
        if (n == 2)
            return P::Two;
        if (InRange(n, 3, 6))
            return P::Few;
        if (InRange(n, 7, 10))
            return P::Many;
        return P::Plural;
    case 11:
        // Zero, One and Two are for the exact counts only; 100 and 102 pass these tests and, with
        // m100 of 0 and 2, end as Plural.
        if (n == 0)
            return P::Zero;
        if (n == 1)
            return P::One;
        if (n == 2)
            return P::Two;
        // From here the last two digits count: 105 is Few, and 11, 99 and 111 are Many.
        if (InRange(m100, 3, 10))
            return P::Few;
        if (m100 >= 11)
            return P::Many;
        return P::Plural;
    case 12:
        // One is tested first because the range below starts at 1. After it 105 is Few, 115 is
        // Many and 25 is Plural.
        if (n == 1)
            return P::One;
        if (InRange(m100, 1, 10))
            return P::Few;
        if (InRange(m100, 11, 19))
            return P::Many;
        return P::Plural;
    case 13:
        return m10 == 1 && n != 11 ? P::One : P::Plural;
    case 14:
        if (m10 == 1)
            return P::One;
        if (m10 == 2)
            return P::Two;
        return P::Plural;
    case 15:
        // The excluded endings are the teens, seventies and nineties: 21 is One, but 11, 71 and 91
        // are not and end as Plural. The same holds for Two with 22 against 72, and for Few with
        // 24 against 74.
        if (m10 == 1 && m100 != 11 && m100 != 71 && m100 != 91)
            return P::One;
        if (m10 == 2 && m100 != 12 && m100 != 72 && m100 != 92)
            return P::Two;
        if ((m10 == 3 || m10 == 4 || m10 == 9) && !InRange(m100, 10, 19) && !InRange(m100, 70, 79) &&
            !InRange(m100, 90, 99))
            return P::Few;
        // A full million ends in 0 and so misses the digit tests above: 1000000 is Many, while
        // 1000 is Plural.
        if (n % 1000000 == 0)
            return P::Many;
        return P::Plural;
    case 16:
        // Only these exact counts have a form of their own; 4, 5, 16 and 101 are Plural. Each
        // branch returns, so control cannot run on into the outer default.
        switch (n) {
        case 0:
            return P::Zero;
        case 1:
            return P::One;
        case 2:
            return P::Two;
        case 3:
            return P::Few;
        case 6:
            return P::Many;
        default:
            return P::Plural;
        }
    // A rule number without a case gives Plural rather than an error, in step with the empty list
    // of RulesPluralTypes.
    default:
        return P::Plural;
    }
}

// Under rule 11 Many has index 4, after Zero, One, Two and Few. A type that the list lacks gives
// 0, as does a rule out of range, so 0 alone does not prove that the type was found.
std::int32_t LocalizePluralsHelper::GetPluralTypeIndex(std::int32_t rule, EPluralType type)
{
    const auto& list = RulesPluralTypes(rule);
    auto it = std::find(list.begin(), list.end(), type);
    return it == list.end() ? 0 : static_cast<std::int32_t>(it - list.begin());
}

} // namespace Platform::Localization
