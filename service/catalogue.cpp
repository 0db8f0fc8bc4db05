/*
 * Makes up a whole catalogue from a seed and the word lists below, and builds the lookups over it.
 * generateCatalogue() fills the reference lists first, then people and titles, then the slides and
 * comments that refer to titles by id, and calls index() last. The find methods and the sorted
 * lists give results only after index() has run on the filled vectors, and it must run again when
 * those change. All random choices come from one SeededRandom, so adding, removing or moving a
 * draw, or changing the length of a word list, alters what is generated after it.
 */
#include "catalogue.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <set>

uint64_t SeededRandom::next()
{
    // The state moves on by a fixed odd step and wraps at 64 bits, which is well defined for
    // unsigned values. The lines after it only mix a copy, so the sequence depends on nothing but
    // the seed.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int SeededRandom::range(int lo, int hi)
{
    // For range(1, 3) span is 3, the remainder is 0 to 2 and the result 1 to 3. hi must not be
    // below lo: with hi = lo - 1 span becomes 0 and the remainder is undefined, which is also why
    // pick() needs a non-empty vector.
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(next() % span);
}

double SeededRandom::unit()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is therefore just below 1, and chance(1.0) is always true.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

void Catalogue::index()
{
    // Everything is emptied first, so a second call leaves no entries of removed titles behind.
    byImdb.clear();
    byId.clear();
    personById.clear();
    genreById.clear();
    countryById.clear();
    languageById.clear();
    fileById.clear();
    for (size_t i = 0; i < titles.size(); ++i) {
        const Title &t = titles[i];
        byImdb[t.imdbId] = i;
        byId[t.id] = i;
        // Film and episode files share one map, so their ids must be unique across both kinds; a
        // repeated id would replace the earlier entry.
        for (const auto &f : t.files)
            fileById[f.id] = { i, f.media, f.fileName, false };
        for (const auto &s : t.seasons)
            for (const auto &e : s.episodes)
                for (const auto &f : e.files)
                    fileById[f.id] = { i, f.media, f.fileName, f.softSub };
    }
    for (size_t i = 0; i < people.size(); ++i)
        personById[people[i].id] = i;
    homeOrder.clear();
    newestMovies.clear();
    newestSeries.clear();
    // The lists hold positions in titles, not ids. Each title enters homeOrder and one of the
    // other two, where any type but "movie" counts as a series.
    for (size_t i = 0; i < titles.size(); ++i) {
        homeOrder.push_back(i);
        (titles[i].type == "movie" ? newestMovies : newestSeries).push_back(i);
    }
    std::stable_sort(homeOrder.begin(), homeOrder.end(),
        [this](size_t a, size_t b) { return titles[a].updatedOrder > titles[b].updatedOrder; });
    // Within a year the more recently updated title comes first; titles equal in both keep their
    // catalogue order, thanks to the stable sort.
    auto byYear = [this](size_t a, size_t b) {
        if (titles[a].year != titles[b].year)
            return titles[a].year > titles[b].year;
        return titles[a].updatedOrder > titles[b].updatedOrder;
    };
    std::stable_sort(newestMovies.begin(), newestMovies.end(), byYear);
    std::stable_sort(newestSeries.begin(), newestSeries.end(), byYear);
    // These maps point at elements of the vectors. Moving the catalogue keeps the pointers good,
    // since the vectors take their storage along, but a copy would still point into the original
    // and needs its own index() call.
    for (const auto &g : genres)
        genreById[g.id] = &g;
    for (const auto &c : countries)
        countryById[c.id] = &c;
    for (const auto &l : languages)
        languageById[l.id] = &l;
}

const Title *Catalogue::findImdb(const std::string &imdbId) const
{
    // The result points into titles, so it holds only until that vector changes. An unknown id
    // gives null, which callers have to check.
    const auto it = byImdb.find(imdbId);
    return it == byImdb.end() ? nullptr : &titles[it->second];
}

const Title *Catalogue::findId(int id) const
{
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : &titles[it->second];
}

namespace {

struct Word {
    const char *fa;
    const char *en;
};

// Title names are combined from these nouns and the adjectives below: 24 x 12 "noun adjective"
// names and 24 x 23 "noun and noun" names make 840, of which 215 are used. Entries must stay
// distinct, or two titles could get the same name.
const std::vector<Word> kNouns = {
    { "شب", "Night" },
    { "سایه", "Shadow" },
    { "باران", "Rain" },
    { "دریا", "Sea" },
    { "کوه", "Mountain" },
    { "راز", "Secret" },
    { "جاده", "Road" },
    { "آتش", "Fire" },
    { "ستاره", "Star" },
    { "خانه", "House" },
    { "پرنده", "Bird" },
    { "قلعه", "Castle" },
    { "رود", "River" },
    { "باغ", "Garden" },
    { "آینه", "Mirror" },
    { "صدا", "Voice" },
    { "دیوار", "Wall" },
    { "ماه", "Moon" },
    { "خورشید", "Sun" },
    { "سکوت", "Silence" },
    { "شهر", "City" },
    { "گرگ", "Wolf" },
    { "قطار", "Train" },
    { "زمستان", "Winter" },
};
const std::vector<Word> kAdjectives = {
    { "آخر", "Last" },
    { "سرخ", "Red" },
    { "پنهان", "Hidden" },
    { "گمشده", "Lost" },
    { "سرد", "Cold" },
    { "تاریک", "Dark" },
    { "طلایی", "Golden" },
    { "خاموش", "Silent" },
    { "بی‌پایان", "Endless" },
    { "شکسته", "Broken" },
    { "دور", "Distant" },
    { "وحشی", "Wild" },
};
const std::vector<Word> kFirstNames = {
    { "علی", "Ali" },
    { "مریم", "Maryam" },
    { "رضا", "Reza" },
    { "سارا", "Sara" },
    { "حسین", "Hossein" },
    { "نیلوفر", "Niloufar" },
    { "امیر", "Amir" },
    { "لیلا", "Leila" },
    { "بهرام", "Bahram" },
    { "شیرین", "Shirin" },
    { "کاوه", "Kaveh" },
    { "ترانه", "Taraneh" },
    { "داریوش", "Dariush" },
    { "پریسا", "Parisa" },
    { "مهدی", "Mahdi" },
    { "هانیه", "Hanieh" },
    { "پرویز", "Parviz" },
    { "گلشیفته", "Golshifteh" },
    { "بابک", "Babak" },
    { "نگار", "Negar" },
    { "فرهاد", "Farhad" },
    { "الهام", "Elham" },
    { "سیاوش", "Siavash" },
    { "رویا", "Roya" },
};
const std::vector<Word> kLastNames = {
    { "احمدی", "Ahmadi" },
    { "کریمی", "Karimi" },
    { "حسینی", "Hosseini" },
    { "رضایی", "Rezaei" },
    { "مرادی", "Moradi" },
    { "صالحی", "Salehi" },
    { "نوری", "Nouri" },
    { "جعفری", "Jafari" },
    { "کاظمی", "Kazemi" },
    { "شریفی", "Sharifi" },
    { "رحیمی", "Rahimi" },
    { "امینی", "Amini" },
    { "فراهانی", "Farahani" },
    { "تهرانی", "Tehrani" },
    { "مشایخی", "Mashayekhi" },
    { "پناهی", "Panahi" },
};
const std::vector<const char *> kHeroes = {
    "یک معلم جوان",
    "کارآگاهی بازنشسته",
    "دو خواهر",
    "خلبانی تنها",
    "نوازنده‌ای دوره‌گرد",
    "پزشکی کم‌حرف",
    "گروهی از دانشجویان",
    "مادری نگران",
    "سربازی خسته",
    "نویسنده‌ای گمنام",
};
const std::vector<const char *> kEvents = {
    "در جستجوی حقیقتی پنهان به شهری دور سفر می‌کند",
    "باید پیش از طلوع آفتاب خانواده‌اش را نجات دهد",
    // One sentence in two pieces.
    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
    "نامه‌ای قدیمی پیدا می‌کند که زندگی‌اش را زیر و رو "
    "می‌کند",
    "در میانه‌ی طوفانی سخت با گذشته‌ی خود روبه‌رو می‌شود",
    "برای پس گرفتن خانه‌ی پدری با همه می‌جنگد",
    "ناگهان درگیر ماجرایی خطرناک در مرز می‌شود",
    "تصمیم می‌گیرد رازی بیست‌ساله را فاش کند",
};
const std::vector<const char *> kEndings = {
    "اما هیچ چیز آن‌طور که به نظر می‌رسد نیست.",
    "سفری که پایانش را هیچ‌کس پیش‌بینی نمی‌کند.",
    "و هر قدم او را به خطر نزدیک‌تر می‌کند.",
    "داستانی درباره‌ی دوستی، فداکاری و امید.",
    "روایتی آرام و تلخ از روزهای از دست رفته.",
};
// The repeated entry is a weight: three of six places, so about half of the drawn roles are
// actors.
const std::vector<const char *> kRoles
    = { "کارگردان", "بازیگر", "بازیگر", "بازیگر", "نویسنده", "تهیه‌کننده" };
const std::vector<const char *> kUserNames = {
    "سینمادوست",
    "مهسا",
    "آرش",
    "کیان",
    "رها",
    "پویا",
    "یاسمن",
    "نیما",
    "بردیا",
    "ستایش",
};
const std::vector<const char *> kComments = {
    "فیلم فوق‌العاده‌ای بود، حتما ببینید.",
    "بازی‌ها خوب بود ولی داستان کمی کند پیش می‌رفت.",
    "موسیقی متنش هنوز توی ذهنم است.",
    "انتظار بیشتری داشتم، پایانش قانع‌کننده نبود.",
    "دوبله‌ی فارسی خیلی خوب کار شده.",
    "یکی از بهترین کارهای کارگردان.",
    "کیفیت تصویر عالی بود، ممنون.",
    "برای تماشای خانوادگی مناسب است.",
};
// The first two literals are one sentence. A comma between them would add a half sentence as an
// entry of its own and shift the draws.
const std::vector<const char *> kSpoilers = {
    "در پایان معلوم می‌شود که برادرش از اول همه چیز را "
    "می‌دانسته!",
    "باورم نمی‌شود که شخصیت اصلی در قسمت آخر کشته می‌شود.",
    "نامه را خود مادرش نوشته بود، این بهترین غافلگیری فیلم بود.",
};
const std::vector<const char *> kReplies = {
    "کاملا موافقم.",
    "من برعکس خیلی دوستش داشتم.",
    "قسمت بعدی کی می‌آید؟",
    "ممنون از نظرتان.",
};

std::string isoTime(int64_t epochSeconds)
{
    // gmtime_r gives UTC, which the fixed Z in the format promises, so the text does not depend on
    // the server's time zone.
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

double round1(double v)
{
    return std::round(v * 10.0) / 10.0;
}

template <typename T> void shuffle(std::vector<T> &v, SeededRandom &rnd)
{
    // Walks from the end and swaps each place with one at or before it. It is written out because
    // std::shuffle may use its generator differently in each library. A list of n elements takes n
    // - 1 draws, an empty one none.
    for (size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[static_cast<size_t>(rnd.next() % i)]);
}

std::vector<int> pickDistinct(SeededRandom &rnd, const std::vector<RefEntry> &from, int count)
{
    std::vector<int> ids;
    ids.reserve(from.size());
    for (const auto &e : from)
        ids.push_back(e.id);
    // Shuffling all ids and keeping the first few rules out repeats without retrying. The number
    // of draws depends on the list's length, not on count, and a count above that length returns
    // the whole list.
    shuffle(ids, rnd);
    ids.resize(std::min<size_t>(ids.size(), static_cast<size_t>(count)));
    return ids;
}

struct Quality {
    const char *label;
    const char *resolution;
    const char *media;
    const char *type;
};
// Films index these rows with k % 3 and episodes with k itself, so episodes may not have more
// files than there are rows.
const std::vector<Quality> kQualities = {
    { "480p", "854x480", "small.mp4", "mp4" },
    { "720p", "1280x720", "medium.mp4", "mp4" },
    { "1080p", "1920x1080", "large.mp4", "mp4" },
};
const char *kSubtitledMedia = "subtitled.mkv";

std::string sizeText(double megabytes)
{
    char buf[32];
    // 1536 becomes "1.5 GB", while 1023.9 is cut, not rounded, to "1023 MB".
    if (megabytes >= 1024)
        std::snprintf(buf, sizeof buf, "%.1f GB", megabytes / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%d MB", static_cast<int>(megabytes));
    return buf;
}

// Generated dates count back from this fixed moment instead of the clock, so they do not depend on
// when the catalogue is built.
constexpr int64_t kNewestEpoch = 1796083200; // 2026-12-01T00:00:00Z

} // namespace

std::string generatedUserName(uint64_t n)
{
    // The remainder accepts any number, so names repeat: with ten names, users 3 and 13 share one
    // and differ only in their picture.
    return kUserNames[n % kUserNames.size()];
}

Catalogue generateCatalogue(uint64_t seed)
{
    SeededRandom rnd(seed ^ 0x6F726C61766FULL);
    Catalogue c;

    c.genres = {
        { 1, "Action", "اکشن" },
        { 2, "Drama", "درام" },
        { 3, "Horror", "ترسناک" },
        { 4, "Sci-Fi", "علمی-تخیلی" },
        { 5, "Romance", "رمانتیک" },
        { 6, "Thriller", "هیجان‌انگیز" },
        { 7, "Crime", "جنایی" },
        { 8, "Animation", "انیمیشن" },
        { 9, "Adventure", "ماجراجویی" },
        { 10, "Family", "خانوادگی" },
        { 11, "History", "تاریخی" },
        { 12, "Comedy", "کمدی" },
        { 13, "Mystery", "معمایی" },
        { 14, "War", "جنگی" },
        { 15, "Fantasy", "فانتزی" },
        { 16, "Documentary", "مستند" },
    };
    c.countries = {
        { 1, "Iran", "ایران" },
        { 2, "USA", "آمریکا" },
        { 3, "UK", "انگلستان" },
        { 4, "France", "فرانسه" },
        { 5, "Germany", "آلمان" },
        { 6, "Japan", "ژاپن" },
        { 7, "South Korea", "کره جنوبی" },
        { 8, "India", "هند" },
        { 9, "Italy", "ایتالیا" },
        { 10, "Spain", "اسپانیا" },
        { 11, "Canada", "کانادا" },
        { 12, "Turkey", "ترکیه" },
    };
    c.languages = {
        { 1, "Persian", "فارسی" },
        { 2, "English", "انگلیسی" },
        { 3, "French", "فرانسوی" },
        { 4, "German", "آلمانی" },
        { 5, "Japanese", "ژاپنی" },
        { 6, "Korean", "کره‌ای" },
        { 7, "Hindi", "هندی" },
        { 8, "Spanish", "اسپانیایی" },
        { 9, "Italian", "ایتالیایی" },
        { 10, "Turkish", "ترکی" },
    };
    // These ids are what advancedSearch() switches on; an id added here without a case there would
    // leave the default order.
    c.orders = {
        { 1, "newest", "جدیدترین" },
        { 2, "oldest", "قدیمی‌ترین" },
        { 3, "imdb", "بیشترین امتیاز IMDb" },
        { 4, "users", "بیشترین امتیاز کاربران" },
        { 5, "votes", "پربیننده‌ترین" },
    };
    c.loginPage = { "به اورلاوو خوش آمدید",
        "هزاران فیلم و سریال با دوبله و زیرنویس فارسی، هر جا و هر زمان که بخواهید." };
    c.introductionPage = { "تماشای بی‌وقفه",
        "فیلم‌ها را آنلاین ببینید یا دانلود کنید و بعدا بدون اینترنت تماشا "
        "کنید." };

    // People: distinct first/last name pairs.
    {
        std::vector<std::pair<size_t, size_t>> pairs;
        for (size_t f = 0; f < kFirstNames.size(); ++f)
            for (size_t l = 0; l < kLastNames.size(); ++l)
                pairs.emplace_back(f, l);
        shuffle(pairs, rnd);
        // 24 first and 16 last names give 384 pairs, enough for 300 people. Shortening the lists
        // below 300 pairs would read past the end, and the cast draws below rely on ids 1 to 300.
        for (int i = 0; i < 300; ++i) {
            const auto &[f, l] = pairs[static_cast<size_t>(i)];
            Person p;
            p.id = i + 1;
            p.name = std::string(kFirstNames[f].fa) + " " + kLastNames[l].fa;
            p.enName = std::string(kFirstNames[f].en) + " " + kLastNames[l].en;
            p.image = "person-" + std::to_string(p.id) + ".png";
            c.people.push_back(std::move(p));
        }
    }

    // Title names: "noun adjective" and "noun and noun", all distinct.
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto &n : kNouns)
        for (const auto &a : kAdjectives)
            names.emplace_back(std::string(n.fa) + " " + a.fa, std::string("The ") + a.en + " " + n.en);
    for (size_t i = 0; i < kNouns.size(); ++i)
        for (size_t j = 0; j < kNouns.size(); ++j)
            if (i != j)
                names.emplace_back(std::string(kNouns[i].fa) + " و " + kNouns[j].fa,
                    std::string(kNouns[i].en) + " and " + kNouns[j].en);
    shuffle(names, rnd);

    const int movieCount = 160;
    const int seriesCount = 55;
    // One counter serves film and episode files, which keeps the ids unique for fileById.
    int nextFileId = 1001;
    std::set<int> usedImdb;
    for (int i = 0; i < movieCount + seriesCount; ++i) {
        Title t;
        t.id = i + 1;
        t.type = i < movieCount ? "movie" : "tvshow";
        int imdbNumber = 0;
        // Draws again until the number is new, because byImdb could keep only one of two titles
        // with the same id. The format pads to seven digits: 123456 becomes tt0123456.
        do {
            imdbNumber = rnd.range(100000, 9999999);
        } while (!usedImdb.insert(imdbNumber).second);
        char imdb[16];
        std::snprintf(imdb, sizeof imdb, "tt%07d", imdbNumber);
        t.imdbId = imdb;
        t.name = names[static_cast<size_t>(i)].first;
        t.enName = names[static_cast<size_t>(i)].second;
        t.year = rnd.range(1975, 2026);
        t.storyline = t.name + " داستان " + rnd.pick(kHeroes) + " است که " + rnd.pick(kEvents) + ". "
            + rnd.pick(kEndings);
        t.duration = t.type == "movie" ? rnd.range(80, 175) : rnd.range(25, 60);
        t.imdbRate = round1(4.0 + rnd.unit() * 5.3);
        t.imdbVotes = rnd.range(1200, 1800000);
        // Stays within one point of the IMDb rate before the limits apply: 9.3 with a draw of 0.9
        // gives 9.3 + 0.8 = 10.1, which is cut to 9.8.
        t.baseRate = round1(std::clamp(t.imdbRate + (rnd.unit() - 0.5) * 2.0, 3.0, 9.8));
        t.baseVotes = rnd.range(5, 4000);
        t.metaScore = rnd.chance(0.2) ? 0 : rnd.range(28, 96);
        t.subbed = rnd.chance(0.6) ? 1 : 0;
        t.dubbed = rnd.chance(0.45) ? 1 : 0;
        t.genres = pickDistinct(rnd, c.genres, rnd.range(1, 3));
        t.countries = pickDistinct(rnd, c.countries, rnd.range(1, 2));
        t.languages = pickDistinct(rnd, c.languages, rnd.range(1, 2));
        t.awards = rnd.chance(0.25) ? "برنده " + std::to_string(rnd.range(1, 7)) + " جایزه و نامزد "
                + std::to_string(rnd.range(2, 15)) + " جایزه‌ی دیگر"
                                    : "";
        t.image = "posters/" + t.imdbId + ".png";
        t.backdrop = "backdrops/" + t.imdbId + ".png";
        // Up to 400 days back in whole hours, so two titles can share a moment; index() then keeps
        // them in catalogue order. The text on the next line is made from the same value, and the
        // two must stay in step.
        t.updatedOrder = kNewestEpoch - static_cast<int64_t>(rnd.range(0, 400 * 24)) * 3600;
        t.updatedAt = isoTime(t.updatedOrder);

        std::set<int> castIds;
        const int castSize = rnd.range(4, 9);
        for (int k = 0; k < castSize; ++k) {
            const int pid = rnd.range(1, 300);
            // A repeated person is skipped, not redrawn, so the cast can be shorter than castSize:
            // 12, 40, 12, 7, 40 leaves three. The first draw cannot repeat, so every title has a
            // director at the head of the list.
            if (!castIds.insert(pid).second)
                continue;
            t.cast.push_back({ pid, k == 0 ? "کارگردان" : rnd.pick(kRoles) });
        }

        if (t.type == "movie") {
            const int fileCount = rnd.range(1, 4);
            for (int k = 0; k < fileCount; ++k) {
                MovieFile f;
                f.id = nextFileId++;
                // The fourth file is the one with separate subtitles, and 3 % 3 brings it back to
                // the 480p row. For a title that is both dubbed and subbed, four files come out as
                // burned-in subtitles, dubbed, burned-in subtitles and separate subtitles.
                const bool soft = k == 3;
                const Quality &q = kQualities[static_cast<size_t>(k % 3)];
                f.dubbed = (k == 1 && t.dubbed) ? 1 : 0;
                f.subbed = (!f.dubbed && t.subbed && !soft) ? 1 : 0;
                f.title = f.dubbed ? "دوبله فارسی"
                                   : (f.subbed ? "زیرنویس چسبیده" : (soft ? "زیرنویس جدا" : "نسخه اصلی"));
                // pick() returns a reference into the temporary vector, which lives until the end
                // of this statement. Assigning to the string copies it in time; holding the
                // reference would not.
                f.encoder = rnd.pick(std::vector<std::string> { "x264", "x265", "HEVC" });
                f.resolution = q.resolution;
                // For the second file, a draw of 0.5 and 120 minutes this is 2 x 650 x 1.2 = 1560,
                // shown as "1.5 GB".
                f.fileSize = sizeText((k + 1) * (300.0 + rnd.unit() * 700.0) * t.duration / 100.0);
                f.fileType = soft ? "mkv" : q.type;
                f.media = soft ? kSubtitledMedia : q.media;
                // The first and fourth file share the 480p label, so the softsub ending is what
                // keeps their names apart.
                f.fileName
                    = t.imdbId + "-" + q.label + (f.dubbed ? "-dub" : "") + (soft ? "-softsub.mkv" : ".mp4");
                t.files.push_back(std::move(f));
            }
        } else {
            const int seasons = rnd.range(1, 5);
            // Drawn once per series, so all its seasons have the same number of episodes.
            const int episodes = rnd.range(6, 24);
            for (int s = 1; s <= seasons; ++s) {
                Season season;
                season.number = s;
                for (int e = 1; e <= episodes; ++e) {
                    Episode ep;
                    ep.number = e;
                    const int fileCount = rnd.range(1, 3);
                    for (int k = 0; k < fileCount; ++k) {
                        EpisodeFile f;
                        f.id = nextFileId++;
                        const Quality &q = kQualities[static_cast<size_t>(k)];
                        // The second file carries separate subtitles, so an episode with a single
                        // file has none. Season 2, episode 5 then gets a name such as
                        // tt0123456-s02e05-720p.mkv.
                        f.softSub = k == 1;
                        f.encodeName = std::string(q.label) + " " + (k == 2 ? "x265" : "x264")
                            + (f.softSub ? " زیرنویس جدا" : "");
                        f.media = f.softSub ? kSubtitledMedia : q.media;
                        char ep_name[64];
                        std::snprintf(ep_name, sizeof ep_name, "-s%02de%02d-%s", s, e, q.label);
                        f.fileName = t.imdbId + ep_name + (f.softSub ? ".mkv" : ".mp4");
                        ep.files.push_back(std::move(f));
                    }
                    season.episodes.push_back(std::move(ep));
                }
                t.seasons.push_back(std::move(season));
            }
        }
        c.titles.push_back(std::move(t));
    }

    // Slides: eight well-rated titles.
    for (int i = 0; i < 8; ++i) {
        // Chosen by position: the steps give indexes 3, 30, 57 and so on to 192, all different,
        // six films and two series. The remainder keeps the index inside the list if there are
        // fewer titles.
        const Title &t = c.titles[static_cast<size_t>((i * 27 + 3) % int(c.titles.size()))];
        c.slides.push_back({ t.id, "slides/" + t.imdbId + "-portrait.png", "slides/" + t.imdbId + ".png" });
    }

    const std::vector<std::pair<const char *, const char *>> news = {
        { "فصل تازه آمد",
            "قسمت‌های جدید سریال‌های محبوب هر هفته اضافه "
            "می‌شوند." },
        { "دوبله‌های جدید",
            "ده فیلم تازه با دوبله‌ی فارسی به آرشیو اضافه شد." },
        { "دانلود سریع‌تر",
            "سرعت دانلود فایل‌ها برای همه‌ی کاربران بهتر شده "
            "است." },
        { "زیرنویس جدا",
            "حالا می‌توانید زیرنویس را هنگام پخش روشن یا خاموش "
            "کنید." },
        { "پیشنهاد هفته",
            "فیلم‌های منتخب این هفته را در صفحه‌ی اول ببینید." },
    };
    for (int i = 0; i < 15; ++i) {
        Announcement a;
        a.id = i + 1;
        const auto &n = news[static_cast<size_t>(i) % news.size()];
        // The five texts are used three times over, and the later rounds get a number: i = 12
        // takes the third text with " 3" after it. The 5 here must equal the size of news.
        a.title = std::string(n.first) + (i >= 5 ? " " + std::to_string(i / 5 + 1) : "");
        a.message = n.second;
        a.image = "notifications/notice-" + std::to_string(a.id) + ".png";
        a.publishedAt = isoTime(kNewestEpoch - int64_t(i) * 86400 * 3);
        c.announcements.push_back(std::move(a));
    }

    // Comments: many on the first titles so that paging shows, a few elsewhere.
    int nextComment = 1;
    for (const Title &t : c.titles) {
        const int count = t.id <= 3 ? 25 : rnd.range(0, 4);
        for (int k = 0; k < count; ++k) {
            SeedComment cm;
            // Comments and replies are numbered in one sequence, so a reply always has a higher id
            // than its parent and stands after it in the list.
            cm.id = nextComment++;
            cm.titleId = t.id;
            const uint64_t user = rnd.next() % 40;
            cm.userName = generatedUserName(user);
            cm.userImage = "avatar-" + std::to_string(user + 1) + ".png";
            cm.spoiler = rnd.chance(0.2);
            cm.body = cm.spoiler ? rnd.pick(std::vector<std::string>(kSpoilers.begin(), kSpoilers.end()))
                                 : rnd.pick(std::vector<std::string>(kComments.begin(), kComments.end()));
            // Comments lie two hours apart, the last one nearest to the newest moment. The random
            // shift is at most 3000 seconds, less than the gap, so a title's comments stay in
            // order of time.
            cm.createdAt = isoTime(kNewestEpoch - int64_t(count - k) * 7200 - rnd.range(0, 3000));
            cm.likes = rnd.range(0, 60);
            cm.dislikes = rnd.range(0, 12);
            const int parent = cm.id;
            c.comments.push_back(cm);
            const int replies = rnd.chance(0.4) ? rnd.range(1, 3) : 0;
            for (int r = 0; r < replies; ++r) {
                // Starting from a copy passes on the title id; the other fields are all set again
                // below.
                SeedComment reply = cm;
                reply.id = nextComment++;
                reply.replyTo = parent;
                const uint64_t u = rnd.next() % 40;
                reply.userName = generatedUserName(u);
                reply.userImage = "avatar-" + std::to_string(u + 1) + ".png";
                reply.spoiler = rnd.chance(0.15);
                reply.body = reply.spoiler
                    ? rnd.pick(std::vector<std::string>(kSpoilers.begin(), kSpoilers.end()))
                    : rnd.pick(std::vector<std::string>(kReplies.begin(), kReplies.end()));
                // Counted from the parent's two-hour mark without its shift, so a reply is always
                // later than its parent. Three replies reach 1800 seconds, and the next comment
                // comes 4200 seconds after the mark at the earliest.
                reply.createdAt = isoTime(kNewestEpoch - int64_t(count - k) * 7200 + int64_t(r + 1) * 600);
                reply.likes = rnd.range(0, 10);
                reply.dislikes = rnd.range(0, 3);
                c.comments.push_back(reply);
            }
        }
    }

    // Must stay last: the lookups hold positions and pointers into the vectors, and growing the
    // reference lists afterwards could leave the pointers dangling.
    c.index();
    return c;
}
