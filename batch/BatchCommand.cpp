/*
 * Turns the batch program's arguments into a BatchCommand, a request for help or a German
 * complaint. Qt's parser splits the arguments, then Steps replays the step options in their typed
 * order into a StepList, which matches line colours with steps and hands back the list.
 * CommandOrThrow adds the files and output choices and refuses combinations that exclude each
 * other. Wrong use is reported from any depth by throwing Problem, which ParseBatchCommand catches
 * and turns into the error text.
 */
#include "BatchCommand.h"

#include "ColorArgument.h"
#include "InputFolders.h"

#include <QCommandLineParser>
#include <map>

namespace {

using Values = std::map<QString, QStringList>;

// The step options, in the order the help lists them.
const QStringList kStepOptions = {
    QStringLiteral("sw"),       QStringLiteral("antiescape"), QStringLiteral("antiline"),
    QStringLiteral("line"),     QStringLiteral("replace"),    QStringLiteral("swap"),
    QStringLiteral("multiply"), QStringLiteral("flat"),       QStringLiteral("fill"),
};

QList<QCommandLineOption> Options()
{
    // An empty value name leaves the option a plain switch such as --flat; with a value name
    // QCommandLineParser demands a value after the option.
    const auto option = [](const QStringList& names, const QString& value) {
        QCommandLineOption o(names);
        if (!value.isEmpty())
            o.setValueName(value);
        return o;
    };
    return {
        option({QStringLiteral("sw")}, QStringLiteral("T")),
        option({QStringLiteral("antiescape")}, QStringLiteral("LINIE,ESCAPE")),
        option({QStringLiteral("antiline")}, QStringLiteral("ART")),
        option({QStringLiteral("line")}, QStringLiteral("FARBE")),
        option({QStringLiteral("replace")}, QStringLiteral("VON,NACH")),
        option({QStringLiteral("swap")}, QStringLiteral("A,B")),
        option({QStringLiteral("multiply")}, QStringLiteral("DATEI")),
        option({QStringLiteral("flat")}, {}),
        option({QStringLiteral("fill")}, QStringLiteral("X,Y,FARBE")),
        option({QStringLiteral("gap")}, QStringLiteral("N")),
        option({QStringLiteral("min-area")}, QStringLiteral("N")),
        option({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("ORDNER")),
        option({QStringLiteral("format")}, QStringLiteral("png|bmp")),
        option({QStringLiteral("census")}, {}),
        option({QStringLiteral("in-place")}, {}),
        option({QStringLiteral("overwrite")}, {}),
        option({QStringLiteral("recursive")}, {}),
        option({QStringLiteral("j"), QStringLiteral("jobs")}, QStringLiteral("N")),
        option({QStringLiteral("h"), QStringLiteral("help")}, {}),
    };
}

// Not derived from std::exception, so a handler for that type would miss it; the one in
// ParseBatchCommand names this type.
struct Problem
{
    QString text;
};

// The anti-line modes by their argument: AUTO A and B, and the arrow passes named
// after the way the colours advance (the arrow on the window's button).
std::optional<ToolStep> AntiLineMode(const QString& name)
{
    using D = AntiLineDirection;
    // An entry without a direction marks the two automatic modes. That keeps them apart from an
    // unknown name, which has no entry at all.
    static const std::map<QString, std::optional<D>> kDirections = {
        {QStringLiteral("auto-a"), std::nullopt},
        {QStringLiteral("auto-b"), std::nullopt},
        {QStringLiteral("right"), D::Right},
        {QStringLiteral("left"), D::Left},
        {QStringLiteral("down"), D::Down},
        {QStringLiteral("up"), D::Up},
        {QStringLiteral("down-right"), D::RightDown},
        {QStringLiteral("down-left"), D::LeftDown},
        {QStringLiteral("up-right"), D::RightTop},
        {QStringLiteral("up-left"), D::LeftUp},
    };
    const auto found = kDirections.find(name);
    if (found == kDirections.end())
        return std::nullopt;
    // The line colour is not part of the --antiline argument, so both kinds of step start with 0;
    // StepList sets colours through SetLineColor.
    if (found->second)
        return AntiLinePassStep{*found->second, 0};
    // Just auto-a and auto-b get this far, so any name but auto-a means mode B. A new table entry
    // without a direction would become B as well.
    return AutoAntiLineStep{name == u"auto-a" ? AutoAntiLineMode::A : AutoAntiLineMode::B, 0};
}

// option comes without dashes, because the message adds them. The result is in the pixel form the
// tool steps hold, not the TColor the parser yields.
TColor32 ColorOrThrow(const QString& option, const QString& value)
{
    const std::optional<TColor> color = ParseColorArgument(value);
    if (!color)
        throw Problem{QStringLiteral("--%1 %2: keine Farbe (#RRGGBB oder eine ganze Zahl wie in "
                                     "der Einstellungsdatei).")
                          .arg(option, value)};
    return WinColorToPixel(*color);
}

std::pair<TColor32, TColor32> ColorPairOrThrow(const QString& option, const QString& value)
{
    const std::optional<std::pair<TColor, TColor>> pair = ParseColorPair(value);
    if (!pair)
        throw Problem{QStringLiteral("--%1 %2: zwei Farben mit Komma dazwischen erwartet "
                                     "(#RRGGBB oder ganze Zahlen wie in der Einstellungsdatei).")
                          .arg(option, value)};
    return {WinColorToPixel(pair->first), WinColorToPixel(pair->second)};
}

// option as it is written on the command line, dashes included.
int NumberOrThrow(const QString& option, const QString& value, int low, int high)
{
    bool ok = false;
    // toInt clears ok for empty text, for text that is no whole number and for values beyond int,
    // so one test covers these and the range. Both limits are allowed: with 0 to 255, 255 passes
    // and 256 is refused.
    const int n = value.toInt(&ok);
    if (!ok || n < low || n > high)
        throw Problem{QStringLiteral("%1 %2: eine ganze Zahl von %3 bis %4 erwartet.")
                          .arg(option, value)
                          .arg(low)
                          .arg(high)};
    return n;
}

// --fill X,Y,FARBE: a click at picture pixel X,Y; a point outside a page fails that page.
AreaFillStep FillOrThrow(const QString& value, TColor32 line, int gap)
{
    const QStringList parts = value.split(u',');
    bool xOk = false;
    bool yOk = false;
    // value() gives an empty string when the list is too short, and toInt then fails, so a missing
    // part needs no test of its own. parts[2] is read only after the count was checked.
    // 10,20,#FFCC00 gives x 10 and y 20; a fourth part leaves color empty and is refused.
    const int x = parts.value(0).toInt(&xOk);
    const int y = parts.value(1).toInt(&yOk);
    const std::optional<TColor> color =
        parts.size() == 3 ? ParseColorArgument(parts[2]) : std::nullopt;
    if (!xOk || !yOk || !color)
        throw Problem{
            QStringLiteral("--fill %1: X,Y,FARBE erwartet, etwa 10,20,#FFCC00.").arg(value)};
    return AreaFillStep{x, y, WinColorToPixel(*color), line, gap};
}

// What --gap and --min-area set for every --flat and --fill; the page's defaults.
struct FillSettings
{
    int gap = 0;
    int minArea = 0;
};

void SetLineColor(ToolStep& step, TColor32 line)
{
    // The two anti-line kinds are separate alternatives of ToolStep, so each needs its own get_if;
    // a step of another kind is left unchanged.
    if (auto* pass = std::get_if<AntiLinePassStep>(&step))
        pass->line = line;
    else if (auto* autoRun = std::get_if<AutoAntiLineStep>(&step))
        autoRun->line = line;
}

// Each --antiline takes the colour of a --line that follows it, or of one right before
// it; every --antiline needs exactly one. --flat and --fill take the colour of a --line
// before them that no --antiline has taken yet, else black.
class StepList
{
public:
    explicit StepList(FillSettings fill) : m_fill(fill) {}

    // Call it in command line order, because what a --line means depends on the steps around it. A
    // fill copies the gap settings and the line colour held at that moment, so a later --line does
    // not reach back to it.
    void Add(const QString& option, const QString& value)
    {
        if (option == u"line")
            AddLine(value);
        else if (option == u"antiline")
            AddAntiLine(value);
        else if (option == u"flat")
            AddFill(FlatFillStep{FillLine(), m_fill.gap, m_fill.minArea});
        else if (option == u"fill")
            AddFill(FillOrThrow(value, FillLine(), m_fill.gap));
        else
            m_steps.push_back(MakeStep(option, value));
    }

    // Meant to be called once, after the last Add, since it moves the steps out.
    std::vector<BatchStep> Finish()
    {
        if (m_waitingForLine)
            throw Problem{QStringLiteral("--antiline %1 braucht eine Linienfarbe (--line FARBE).")
                              .arg(m_waitingName)};
        // A held colour that nothing used is refused instead of being dropped silently: a lone
        // --line #FF0000 ends here. AddAntiLine empties m_heldLine when it takes the colour, so
        // only the fills need the used mark.
        if (m_heldLine && !m_heldLineUsed)
            throw Problem{QStringLiteral("--line ohne --antiline.")};
        return std::move(m_steps);
    }

private:
    TColor32 FillLine()
    {
        // Reading does not empty m_heldLine, so in --line #FF0000 --flat --flat both fills get
        // red, and an --antiline after them can still take the colour. The mark tells Finish that
        // the --line was of use.
        m_heldLineUsed = m_heldLine.has_value();
        return m_heldLine.value_or(WinColorToPixel(clBlack));
    }

    void AddFill(const ToolStep& step) { m_steps.push_back({step, {}}); }

    void AddLine(const QString& value)
    {
        const TColor32 line = ColorOrThrow(QStringLiteral("line"), value);
        if (m_waitingForLine) {
            SetLineColor(m_steps.back().tool, line);
            m_waitingForLine = false;
        } else if (m_heldLine) {
            throw Problem{QStringLiteral("Zwei --line hintereinander ohne --antiline.")};
        } else {
            // With no --antiline waiting, the colour is kept for the steps that follow and counts
            // as unused until one of them reads it.
            m_heldLine = line;
            m_heldLineUsed = false;
        }
    }

    void AddAntiLine(const QString& value)
    {
        if (m_waitingForLine)
            throw Problem{QStringLiteral("--antiline %1 braucht eine Linienfarbe (--line FARBE).")
                              .arg(m_waitingName)};
        std::optional<ToolStep> step = AntiLineMode(value);
        if (!step)
            throw Problem{QStringLiteral("--antiline %1: unbekannte Art; möglich sind auto-a, "
                                         "auto-b, right, left, down, up, down-right, down-left, "
                                         "up-right und up-left.")
                              .arg(value)};
        m_steps.push_back({*step, {}});
        if (m_heldLine) {
            // The held colour is spent here. After --line #FF0000 --antiline right a following
            // --flat falls back to black, and a second --antiline needs a --line of its own.
            SetLineColor(m_steps.back().tool, *m_heldLine);
            m_heldLine.reset();
        } else {
            // Nothing is held, so the colour has to come later. The name is kept for the complaint
            // if another --antiline or the end of the steps comes first.
            m_waitingForLine = true;
            m_waitingName = value;
        }
    }

    static BatchStep MakeStep(const QString& option, const QString& value)
    {
        if (option == u"sw")
            return {BlackWhiteStep{NumberOrThrow(QStringLiteral("--sw"), value, 0, 255)}, {}};
        if (option == u"multiply") {
            if (value.isEmpty())
                throw Problem{QStringLiteral("--multiply braucht eine Bilddatei.")};
            // The picture is not loaded here; its file name travels beside the step, and ToolSteps
            // in the batch run loads it and builds the step anew.
            return {MultiplyStep{}, value};
        }
        // Only antiescape, replace and swap are left here, and all three take a pair of colours.
        // swap has no test of its own, so a new step option must be handled above this line or it
        // would be read as a swap.
        const auto [a, b] = ColorPairOrThrow(option, value);
        if (option == u"antiescape")
            return {AntiEscapeStep{a, b}, {}};
        if (option == u"replace")
            return {ReplaceColorStep{a, b}, {}};
        return {SwapColorsStep{a, b}, {}};
    }

    FillSettings m_fill;
    std::vector<BatchStep> m_steps;
    // The colour of a --line that no --antiline has taken; fills read it and leave it in place.
    std::optional<TColor32> m_heldLine;
    bool m_heldLineUsed = false; // by a --flat or --fill
    // Set by an --antiline that found no held colour, cleared by the next --line. m_heldLine stays
    // empty meanwhile, because AddLine does not hold a colour while this is set.
    bool m_waitingForLine = false;
    QString m_waitingName;
};

// The steps in the order given: the parser keeps each option's values in order and the
// names in the order met, which together give the order of all steps.
std::vector<BatchStep> Steps(const QCommandLineParser& parser)
{
    // The fill settings are read before any step is built, so --gap and --min-area hold for fills
    // on either side of them. When one is given twice the last value counts, as
    // QCommandLineParser::value returns that one.
    FillSettings fill;
    if (parser.isSet(QStringLiteral("gap")))
        fill.gap = NumberOrThrow(QStringLiteral("gap"), parser.value(QStringLiteral("gap")), 0, 16);
    if (parser.isSet(QStringLiteral("min-area")))
        fill.minArea = NumberOrThrow(QStringLiteral("min-area"),
                                     parser.value(QStringLiteral("min-area")), 0, 10000);
    std::map<QString, int> used;
    StepList steps(fill);
    for (const QString& name : parser.optionNames()) {
        if (!kStepOptions.contains(name))
            continue;
        // --flat takes no value.
        const QStringList values = parser.values(name);
        // used counts how often a name has come up and so picks its next value. With --replace A,B
        // --swap C,D --replace E,F the names arrive as replace, swap, replace, and the counters 0,
        // 0 and 1 pick A,B, then C,D, then E,F. Past the end of a list value() gives an empty
        // string, which is what --flat gets.
        steps.Add(name, values.value(used[name]++));
    }
    return steps.Finish();
}

// The comparison is case-sensitive, so PNG in capitals is refused. Without --format this is not
// called and the command keeps OutputFormat::Input.
OutputFormat FormatOrThrow(const QString& value)
{
    if (value == u"png")
        return OutputFormat::Png;
    if (value == u"bmp")
        return OutputFormat::Bmp;
    throw Problem{QStringLiteral("--format %1: möglich sind png und bmp.").arg(value)};
}

BatchCommand CommandOrThrow(const QCommandLineParser& parser)
{
    BatchCommand command;
    // Steps are read first, so a mistake in them is reported before the input folders are
    // expanded. The first check that fails is the only one the user hears of.
    command.steps = Steps(parser);
    const ExpandedInputs inputs =
        ExpandInputFolders(parser.positionalArguments(), parser.isSet(QStringLiteral("recursive")));
    if (!inputs.problem.isEmpty())
        throw Problem{inputs.problem};
    command.files = inputs.files;
    // The parser treats -o and --output as one option, so asking by either name finds both.
    command.outputDir = parser.value(QStringLiteral("o"));
    command.census = parser.isSet(QStringLiteral("census"));
    command.inPlace = parser.isSet(QStringLiteral("in-place"));
    command.overwrite = parser.isSet(QStringLiteral("overwrite"));
    if (parser.isSet(QStringLiteral("format")))
        command.format = FormatOrThrow(parser.value(QStringLiteral("format")));
    // Without -j, jobs stays 0 and the batch run chooses the number itself; a typed 0 is refused
    // by the lower limit of 1.
    if (parser.isSet(QStringLiteral("j")))
        command.jobs =
            NumberOrThrow(QStringLiteral("-j"), parser.value(QStringLiteral("j")), 1, 1024);
    // This looks at the list after folders were expanded, not at the arguments as typed.
    if (command.files.isEmpty())
        throw Problem{QStringLiteral("Keine Bilddatei angegeben.")};
    // Exactly one target must be named: both together are refused here, neither of them in the
    // last check, where an empty folder name after -o counts as none.
    if (command.inPlace && parser.isSet(QStringLiteral("o")))
        throw Problem{QStringLiteral("--in-place und -o schließen einander aus.")};
    if (command.inPlace && parser.isSet(QStringLiteral("format")))
        throw Problem{QStringLiteral("--in-place schreibt jedes Bild in seinem eigenen Format; "
                                     "--format geht damit nicht.")};
    if (!command.inPlace && command.outputDir.isEmpty())
        throw Problem{QStringLiteral("Wohin? -o ORDNER oder --in-place angeben.")};
    return command;
}

} // namespace

ParsedCommand ParseBatchCommand(const QStringList& arguments)
{
    // parse is used and not process, which would print the message and end the program itself;
    // here the caller receives the outcome and decides.
    QCommandLineParser parser;
    parser.addOptions(Options());
    // The parser skips the first argument, the program's name.
    if (!parser.parse(QStringList{QStringLiteral("farbkorn-batch")} + arguments))
        return {std::nullopt, false, parser.errorText()};
    // Help is looked for after parsing, so an unknown option beside -h still brings the parser's
    // complaint. It comes before CommandOrThrow, so --help needs neither files nor an output
    // folder.
    if (parser.isSet(QStringLiteral("h")))
        return {std::nullopt, true, {}};
    try {
        return {CommandOrThrow(parser), false, {}};
    } catch (const Problem& problem) {
        return {std::nullopt, false, problem.text};
    }
}

QString BatchUsage()
{
    return QStringLiteral(
        "Aufruf: farbkorn-batch [SCHRITTE] (-o ORDNER | --in-place) [--format png|bmp]\n"
        "                       [--census] [--overwrite] [--recursive] [-j N] DATEI|ORDNER...\n"
        "Schritte: --sw T, --antiescape LINIE,ESCAPE, --antiline ART --line FARBE,\n"
        "          --replace VON,NACH, --swap A,B, --multiply DATEI,\n"
        "          --flat [--gap N] [--min-area N], --fill X,Y,FARBE\n"
        "Mehr mit farbkorn-batch --help.\n");
}

// The ranges and defaults in this text are written by hand and repeat those in FillSettings,
// MakeStep and Steps; change them together.
QString BatchHelp()
{
    return QStringLiteral(
        "Aufruf: farbkorn-batch [SCHRITTE] (-o ORDNER | --in-place) [OPTIONEN] DATEI|ORDNER...\n"
        "\n"
        "Wendet die Schritte in der angegebenen Reihenfolge auf jedes Bild an, genau wie die\n"
        "Werkzeuge des Fensters, und schreibt jedes Ergebnis unter seinem Namen in ORDNER.\n"
        "Ein Ordner als Eingabe steht für alle Bilddateien direkt darin, nach Namen geordnet.\n"
        "\n"
        "Schritte (jeder beliebig oft):\n"
        "  --sw T                   Schwarzweiß machen mit der Weißgrenze T (0..255)\n"
        "  --antiescape LINIE,ESCAPE  Anti Escape: Lücken der Linienfarbe mit der Escapefarbe\n"
        "                           schließen\n"
        "  --antiline ART --line FARBE  Anti Line mit der Linienfarbe FARBE; ART ist auto-a,\n"
        "                           auto-b oder eine Richtung: right, left, down, up,\n"
        "                           down-right, down-left, up-right, up-left\n"
        "  --replace VON,NACH       Farbe ersetzen\n"
        "  --swap A,B               Farbe tauschen\n"
        "  --multiply DATEI         mit dem Bild DATEI multiplizieren\n"
        "  --flat                   Alle Flächen färben: jede weiße Fläche bekommt eine\n"
        "                           eigene Farbe\n"
        "  --fill X,Y,FARBE         Füllen: die Fläche am Bildpunkt X,Y mit FARBE füllen\n"
        "    --gap N                Lückenbreite für --flat und --fill (0..16, sonst 0)\n"
        "    --min-area N           Kleinste Fläche für --flat (0..10000, sonst 0): kleinere\n"
        "                           weiße Flächen bekommen die Linienfarbe\n"
        "    --line FARBE davor     Linienfarbe für --flat und --fill (sonst Schwarz)\n"
        "Farben als #RRGGBB (Rot zuerst) oder als ganze Zahl wie in der Einstellungsdatei.\n"
        "\n"
        "Optionen:\n"
        "  -o, --output ORDNER      Ordner der Ergebnisse (wird angelegt, wenn er fehlt)\n"
        "  --in-place               die Eingabedateien selbst ersetzen\n"
        "  --format png|bmp         Format der Ergebnisse; sonst das der Eingabe, PNG für\n"
        "                           JPEG (verlustfrei, die Farben bleiben genau), BMP für\n"
        "                           Formate, die nicht geschrieben werden können\n"
        "  --census                 neben jedes Ergebnis seine Farbtabelle (NAME.txt)\n"
        "  --overwrite              vorhandene Ergebnisse ersetzen\n"
        "  --recursive              in Eingabeordnern auch die Bilder aller Unterordner\n"
        "  -j, --jobs N             N Bilder zugleich (sonst eines je Kern, so viele der\n"
        "                           Speicher erlaubt)\n"
        "  -h, --help               diese Hilfe\n"
        "\n"
        "Rückgabewert: 0 alle geschrieben, 1 einige fehlgeschlagen, 2 falscher Aufruf.\n");
}
