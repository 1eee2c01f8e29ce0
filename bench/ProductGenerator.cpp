#include "ProductGenerator.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>

namespace {

// Words of the kind the questionnaire is written in; none of them needs XML
// escaping.
constexpr std::array kWords = {
    "etykieta",
    "opakowanie",
    "nazwa",
    "żywności",
    "wykaz",
    "składników",
    "alergenów",
    "zawartość",
    "netto",
    "data",
    "minimalnej",
    "trwałości",
    "przechowywania",
    "warunki",
    "podmiot",
    "działający",
    "na",
    "rynku",
    "spożywczym",
    "kraj",
    "pochodzenia",
    "miejsce",
    "wartość",
    "odżywcza",
    "energetyczna",
    "tłuszcz",
    "kwasy",
    "nasycone",
    "węglowodany",
    "cukry",
    "białko",
    "sól",
    "porcja",
    "czcionka",
    "wysokość",
    "litery",
    "x",
    "polu",
    "widzenia",
    "wyróżnienie",
    "pogrubienie",
    "informacja",
    "obowiązkowa",
    "dobrowolna",
    "konsument",
    "finalny",
    "produkt",
    "mrożony",
    "rozmrożony",
    "sposób",
    "użycia",
    "instrukcja",
    "przygotowania",
    "alkohol",
    "objętości",
    "procent",
    "ilość",
    "składnika",
    "QUID",
    "wyrażona",
    "w",
    "gramach",
    "mililitrach",
    "lub",
    "oraz",
    "czy",
    "jest",
    "podana",
    "zgodnie",
    "z",
    "rozporządzeniem",
    "załącznik",
    "artykuł",
    "ustęp",
    "literą",
    "język",
    "polski",
    "czytelny",
    "trwały",
    "nieusuwalny",
};

constexpr std::array kDocuments = {
    "[D:alergeny.html|Wykaz 14 grup alergenów]",
    "[D:wysokosc-czcionki.html|Minimalna wysokość czcionki (wysokość x)]",
    "[D:wartosc-odzywcza.html|Informacja o wartości odżywczej]",
    "[D:quid.html|Ilościowe oznaczanie składników (QUID)]",
};

class TextMaker
{
public:
    explicit TextMaker(unsigned seed)
        : m_random(seed)
    { }

    int number(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool chance(int percent) { return number(1, 100) <= percent; }

    // A run of words, the first with a capital letter where it has one.
    std::string words(int from, int to)
    {
        std::string text;
        const int count = number(from, to);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += ' ';
            text += kWords[size_t(number(0, int(kWords.size()) - 1))];
        }
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
            text[0] = char(text[0] - 'a' + 'A');
        return text;
    }

    std::string sentence() { return words(8, 22) + '.'; }
    std::string question() { return "Czy " + words(12, 26) + '?'; }
    std::string document() { return kDocuments[size_t(number(0, int(kDocuments.size()) - 1))]; }

private:
    std::mt19937 m_random;
};

// The lines of a question text after its title: paragraphs, a numbered or
// bulleted list with a nested level now and then, a document link.
void appendBodyLines(TextMaker &maker, std::string &text, int lines, bool footnote)
{
    int written = 0;
    while (written < lines) {
        const int kind = maker.number(0, 9);
        if (kind < 4) {
            text += '\n' + maker.sentence();
            if (footnote && maker.chance(20))
                text += "[P2]";
            ++written;
        } else if (kind < 9) {
            const char marker = kind < 7 ? '-' : '*';
            const int items = std::min(maker.number(2, 5), lines - written);
            for (int i = 0; i < items; ++i) {
                const bool nested = i > 0 && maker.chance(25);
                text += '\n';
                text += nested ? "  " : "";
                text += marker;
                text += ' ';
                text += maker.words(4, 14);
                text += i + 1 < items ? ',' : '.';
            }
            written += items;
        } else {
            text += "\nZobacz: " + maker.document();
            ++written;
        }
    }
}

std::string remarkText(TextMaker &maker)
{
    std::string text = maker.sentence();
    const int sentences = maker.number(0, 2);
    for (int i = 0; i < sentences; ++i)
        text += ' ' + maker.sentence();
    if (maker.chance(30)) {
        const int items = maker.number(2, 4);
        for (int i = 0; i < items; ++i)
            text += "\n  - " + maker.words(4, 12) + (i + 1 < items ? "," : ".");
    }
    return text;
}

void appendElement(std::string &out, const char *indent, const char *name, const std::string &text)
{
    out += indent;
    out += '<';
    out += name;
    out += '>';
    out += text;
    out += "</";
    out += name;
    out += ">\n";
}

void appendQuestion(std::string &out, TextMaker &maker, int fixedLines)
{
    const bool fixed = fixedLines > 0;
    const bool answered = fixed || maker.chance(25);
    const char *answer = !answered ? "" : (fixed || maker.chance(80) ? "YES" : "NO");
    const bool footnote = maker.chance(60);

    out += "    <Question Answer=\"";
    out += answer;
    out += "\">\n";

    std::string text = maker.question();
    if (footnote)
        text += "[P1]";
    appendBodyLines(maker, text, fixed ? fixedLines - 1 : maker.number(0, 5), footnote);
    appendElement(out, "      ", "Text", text);

    if (maker.chance(75))
        appendElement(out, "      ", "AnsNO", remarkText(maker));
    if (fixed || maker.chance(12))
        appendElement(out, "      ", "AnsYES", remarkText(maker));
    if (footnote) {
        appendElement(out, "      ", "P1",
            "Art. " + std::to_string(maker.number(1, 55)) + " ust. "
                + std::to_string(maker.number(1, 4)) + " rozporządzenia (UE) nr 1169/2011. "
                + maker.sentence());
        appendElement(out, "      ", "P2", maker.sentence());
    }
    out += "    </Question>\n";
}

} // namespace

GeneratedProduct generateProduct(int questionCount)
{
    TextMaker maker(unsigned(questionCount) * 2654435761u);
    GeneratedProduct product;
    product.questions = questionCount;

    std::string out;
    out.reserve(size_t(questionCount) * 900 + 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Produkt>\n";

    const int middle = questionCount / 2;
    int written = 0;
    while (written < questionCount) {
        int size = std::min(maker.number(3, 9), questionCount - written);
        const bool isMiddle = written <= middle && middle < written + size;
        if (isMiddle) {
            size = std::min(std::max(size, 2), questionCount - written);
            product.middleGroup = product.groups;
        }

        const bool hasInfo = maker.chance(20);
        out += "  <Group InfoName=\"";
        if (hasInfo)
            out += maker.words(2, 5);
        out += hasInfo ? "\" InfoValue=\"\">\n" : "\">\n";
        std::string groupText = maker.words(3, 8);
        const bool footnote = maker.chance(30);
        if (footnote)
            groupText += "[P1]";
        for (int i = maker.number(1, 2); i > 0; --i)
            groupText += '\n' + maker.sentence();
        appendElement(out, "    ", "Text", groupText);
        if (footnote)
            appendElement(out, "    ", "P1", maker.sentence());

        for (int q = 0; q < size; ++q) {
            int fixedLines = 0;
            if (isMiddle && q < 2)
                fixedLines = q == 0 ? 20 : 200;
            appendQuestion(out, maker, fixedLines);
        }
        out += "  </Group>\n";
        written += size;
        ++product.groups;
    }
    out += "</Produkt>\n";

    product.bytes = QByteArray(out.data(), qsizetype(out.size()));
    return product;
}
