"""Turkish documents of several kinds with known entities, drawn from a seeded generator.

Every document is a list of (style, text) paragraphs plus the entity strings it holds, each
exactly as written on the page. The prose is written for this set; the capitals of headings,
parties and tables carry Ç Ğ İ Ö Ş Ü, which ordinary sentences rarely do.
"""

import random

GIVEN = [
    "Ayşe", "Gülşen", "Şükrü", "Çağla", "Özgür", "Ümit", "İsmail", "İlknur", "Gökçe", "Büşra",
    "Nurşen", "Oğuz", "Tuğçe", "Şebnem", "Çiğdem", "Ercüment", "Doğan", "Sıla", "Işıl", "Yiğit",
    "Müjgan", "Özlem", "Süreyya", "Hülya", "Şenol", "Kübra", "Göksel", "Çetin", "Ömer", "Fatma",
    "Mehmet", "Zeynep", "Ilgın", "Ertuğrul", "Gülizar", "Tülin", "Cüneyt", "Şahika", "İpek", "Ünal",
]
SURNAME = [
    "Öztürk", "Yılmaz", "Çelik", "Şahin", "Doğan", "Yıldız", "Aydın", "Özdemir", "Arslan", "Koç",
    "Kılıç", "Çakır", "Güneş", "Erdoğan", "Karagöz", "Şimşek", "Gündüz", "Akgül", "Bozkurt",
    "Türkoğlu", "Uçar", "Sağlam", "Özkılıç", "Ilıcalı", "Çağlayan", "Küçükoğlu", "Gümüşoğlu",
    "Dağdelen", "Işıkçı", "Köseoğlu", "Gürbüz", "Ünlüsoy", "Çiftçi", "Tekdoğan", "Ağaoğlu",
]
FOREIGN = [
    "Hans Müller", "Marie Dubois", "John Whitfield", "Elena Petrova", "Giovanni Rossi",
    "Jürgen Schäfer", "Anna Kowalska", "Katarzyna Nowak", "Ahmed Al-Sayed", "Lucas Fernandez",
    "Sarah Mitchell", "Thomas Becker", "Olga Smirnova", "David Cohen", "Maria Gonzalez",
]
FIRMS = [
    ("Yıldız Gıda Sanayi ve Ticaret A.Ş.", "yildizgida"),
    ("Öztürk İnşaat Taahhüt Ltd. Şti.", "ozturkinsaat"),
    ("Karadeniz Lojistik A.Ş.", "karadenizlojistik"),
    ("Güneş Enerji Çözümleri A.Ş.", "gunesenerji"),
    ("Doğuş Tekstil Ltd. Şti.", "dogustekstil"),
    ("Ege Sağlık Hizmetleri A.Ş.", "egesaglik"),
    ("Boğaziçi Danışmanlık Ltd. Şti.", "bogazicidanismanlik"),
    ("Çukurova Tarım Ürünleri A.Ş.", "cukurovatarim"),
    ("Anadolu Şeker Fabrikası A.Ş.", "anadoluseker"),
    ("Marmara Yazılım Teknolojileri A.Ş.", "marmarayazilim"),
    ("Akdeniz Turizm İşletmeleri Ltd. Şti.", "akdenizturizm"),
    ("Gökçe Mobilya Dekorasyon Ltd. Şti.", "gokcemobilya"),
]
CITIES = [
    "İstanbul", "Ankara", "İzmir", "Eskişehir", "Çanakkale", "Şanlıurfa", "Muğla", "Kahramanmaraş",
    "Diyarbakır", "Gaziantep", "Kütahya", "Düzce", "Iğdır", "Ağrı", "Çorum", "Tekirdağ", "Niğde",
    "Uşak", "Bingöl", "Gümüşhane",
]
DISTRICTS = [
    "Üsküdar", "Kadıköy", "Beşiktaş", "Çankaya", "Karşıyaka", "Bornova", "Ödemiş", "Şişli",
    "Gölcük", "Keçiören", "Çiğli", "Eyüpsultan", "Beyoğlu", "Güngören", "Altındağ",
]
NEIGHBOURHOODS = ["Barbaros", "Gülbahar", "Çamlıca", "Şirinevler", "Yeşilköy", "Fenerbahçe", "Göztepe", "Kocatepe"]
STREETS = ["Gül", "Menekşe", "Çınar", "Lale", "Söğüt", "Papatya", "Değirmen", "Kuyumcu"]
MONTHS = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"]

_UPPER = {"i": "İ", "ı": "I"}
_ASCII = str.maketrans("çğıöşüâäéè", "cgiosuaaee")


def tr_upper(s):
    return "".join(_UPPER.get(c, c.upper()) for c in s)


def tr_lower(s):
    return "".join({"İ": "i", "I": "ı"}.get(c, c.lower()) for c in s)


def ascii_fold(s):
    return tr_lower(s).translate(_ASCII)


class Doc:
    """One document being written: its paragraphs and the entities placed in them."""

    def __init__(self, rng, kind, family):
        self.rng, self.kind, self.family = rng, kind, family
        self.paragraphs = []
        self.entities = []
        self._phone_style = rng.randrange(8)
        self._date_style = rng.randrange(5)
        self._taken = set()

    def add(self, style, text):
        self.paragraphs.append((style, text))

    def ent(self, kind, value):
        if (kind, value) not in self.entities:
            self.entities.append((kind, value))
        return value

    def _fresh(self, make):
        for _ in range(100):
            v = make()
            if v not in self._taken:
                self._taken.add(v)
                return v
        raise RuntimeError("pool exhausted")

    def name(self):
        """A fresh Turkish name, not yet recorded (for a caller that writes it in capitals)."""
        r = self.rng
        return self._fresh(lambda: f"{r.choice(GIVEN)} {r.choice(SURNAME)}")

    def person(self, upper=False):
        name = self.name()
        return self.ent("person", tr_upper(name) if upper else name)

    def foreign(self):
        return self.ent("person", self._fresh(lambda: self.rng.choice(FOREIGN)))

    def firm(self):
        name, slug = self._fresh(lambda: self.rng.choice(FIRMS))
        self.ent("organisation", name)
        return name, slug

    def city(self):
        return self.ent("place", self._fresh(lambda: self.rng.choice(CITIES)))

    def district(self):
        return self.ent("place", self._fresh(lambda: self.rng.choice(DISTRICTS)))

    def phone(self):
        r = self.rng
        op = r.choice(["532", "533", "535", "542", "544", "505", "506", "553", "555", "507"])
        a, b, c = f"{r.randrange(200, 1000)}", f"{r.randrange(10, 100)}", f"{r.randrange(10, 100)}"
        style = self._phone_style % 8
        self._phone_style += 1
        text = [
            f"0{op} {a} {b} {c}",
            f"+90 {op} {a} {b} {c}",
            f"0{op}{a}{b}{c}",
            f"{op} {a} {b} {c}",
            f"0 ({op}) {a} {b} {c}",
            f"+90 ({op}) {a}-{b}-{c}",
            f"0{op}-{a}-{b}-{c}",
            f"0{op}.{a}.{b}.{c}",
        ][style]
        return self.ent("phone", text)

    def email(self, person=None, slug=None):
        r = self.rng
        slug = slug or r.choice(FIRMS)[1]
        if person:
            parts = ascii_fold(person).replace("-", "").split()
            local = r.choice([f"{parts[0]}.{parts[-1]}", f"{parts[0][0]}{parts[-1]}", f"{parts[0]}_{parts[-1]}"])
        else:
            local = r.choice(["info", "iletisim", "destek", "kvkk", "muhasebe"])
        tld = r.choice(["com.tr", "com", "net.tr"])
        return self.ent("email", f"{local}@{slug}.{tld}")

    def date(self, year_from=2019, year_to=2025):
        r = self.rng
        y, m, d = r.randrange(year_from, year_to + 1), r.randrange(1, 13), r.randrange(1, 29)
        style = self._date_style % 5
        self._date_style += 1
        text = [
            f"{d:02d}.{m:02d}.{y}",
            f"{d} {MONTHS[m - 1]} {y}",
            f"{d:02d}/{m:02d}/{y}",
            f"{d}-{m}-{y}",
            f"{y}-{m:02d}-{d:02d}",
        ][style]
        return self.ent("date", text)

    def birth_date(self):
        return self.date(1948, 2001)

    def address(self):
        r = self.rng
        text = f"{r.choice(NEIGHBOURHOODS)} Mah. {r.choice(STREETS)} Sok. No: {r.randrange(1, 90)}"
        return self.ent("address", text)

    def tckn(self):
        r = self.rng
        d = [r.randrange(1, 10)] + [r.randrange(10) for _ in range(8)]
        d.append(((d[0] + d[2] + d[4] + d[6] + d[8]) * 7 - (d[1] + d[3] + d[5] + d[7])) % 10)
        d.append(sum(d) % 10)
        return self.ent("identifier", "".join(map(str, d)))

    def iban(self):
        r = self.rng
        bban = f"{r.randrange(10000, 100000)}0" + "".join(str(r.randrange(10)) for _ in range(16))
        check = 98 - int(bban + "2927" + "00") % 97  # T=29, R=27
        raw = f"TR{check:02d}{bban}"
        return self.ent("identifier", " ".join(raw[i : i + 4] for i in range(0, len(raw), 4)))

    def money(self):
        return f"{self.rng.randrange(12, 480) * 250:,}".replace(",", ".") + " TL"


def letter(d):
    firm, slug = d.firm()
    city = d.city()
    to = d.person()
    sender = d.person()
    d.add("title", tr_upper(firm))
    d.add("line", f"{d.address()} {d.district()}/{city}")
    d.add("line", f"Tel: {d.phone()}  E-posta: {d.email(slug=slug)}")
    d.add("right", f"{city}, {d.date()}")
    d.add("heading", "KONU: SÖZLEŞMEYE AYKIRILIK VE ÖDEME ÇAĞRISI")
    d.add("line", f"Sayın {to},")
    d.add(
        "body",
        f"Şirketimiz ile aranızda {d.date()} tarihinde imzalanan tedarik sözleşmesi gereğince teslim "
        f"edilmesi gereken ürünlerin bir bölümü bugüne dek gönderilmemiştir. Geciken teslimat nedeniyle "
        f"üretim planımız iki kez değiştirilmiş, müşterilerimize verdiğimiz sözler güç durumda kalmıştır.",
    )
    d.add(
        "body",
        f"Sözleşmenin dördüncü maddesi uyarınca geciken her gün için {d.money()} ceza bedeli "
        f"işlemektedir. Toplam borcun on beş gün içinde ödenmemesi hâlinde, {d.city()} mahkemelerinde "
        f"yasal yollara başvurulacağını üzülerek bildiririz. Ödeme yapıldığına ilişkin dekontun "
        f"{d.email(sender, slug)} adresine iletilmesini rica ederiz.",
    )
    d.add(
        "body",
        f"Görüşmek isterseniz muhasebe biriminden {d.person()} ile {d.phone()} numaralı telefondan "
        f"hafta içi 09.00 ile 17.30 arasında iletişime geçebilirsiniz. Anlayışınız için teşekkür eder, "
        f"çalışmalarınızda başarılar dileriz.",
    )
    d.add("line", "Saygılarımızla,")
    d.add("line", sender)
    d.add("line", "Satın Alma ve Tedarik Zinciri Müdürü")
    d.add("heading", "EK: TESLİM EDİLMEYEN ÜRÜNLERİN ÇİZELGESİ, SÖZLEŞME ÖRNEĞİ VE DAĞITIM LİSTESİ (3 SAYFA)")


def contract(d):
    landlord = d.person(upper=True)
    tenant_name = d.name()
    tenant = d.ent("person", tr_upper(tenant_name))
    city = d.city()
    d.add("title", "KİRA SÖZLEŞMESİ")
    d.add("line", f"KİRAYA VEREN: {landlord}, T.C. Kimlik No: {d.tckn()}")
    d.add("line", f"KİRACI: {tenant}, Tel: {d.phone()}, E-posta: {d.email(tenant_name)}")
    d.add("line", f"KİRALANAN TAŞINMAZ: {d.address()} {d.district()}/{city}")
    d.add("line", f"BAŞLANGIÇ TARİHİ: {d.date()}   SÜRESİ: Bir yıl")
    d.add("line", f"AYLIK KİRA BEDELİ: {d.money()}   DEPOZİTO: {d.money()}")
    d.add("line", "BAĞIMSIZ BÖLÜMÜN NİTELİĞİ: Üç oda bir salon, doğalgaz kombili, eşyasız")
    d.add("heading", "Madde 1 – Konu ve Kapsam")
    d.add(
        "body",
        "İşbu sözleşme, yukarıda adresi yazılı bağımsız bölümün konut olarak kullanılmak üzere "
        "kiralanmasına ilişkin tarafların hak ve yükümlülüklerini düzenler. Kiracı, taşınmazı özenle "
        "kullanmak, komşulara saygı göstermek ve ortak alanlara zarar vermemekle yükümlüdür.",
    )
    d.add("heading", "Madde 2 – Ödeme Koşulları")
    d.add(
        "body",
        f"Kira bedeli her ayın ilk beş günü içinde kiraya verenin {d.iban()} numaralı hesabına ödenir. "
        f"Ödemenin gecikmesi durumunda kiraya veren, kiracıya yazılı ihtarda bulunarak otuz günlük süre "
        f"verir. Yıllık artış oranı, Türkiye İstatistik Kurumunun açıkladığı on iki aylık ortalamayı geçemez.",
    )
    d.add("heading", "Madde 3 – Tahliye, Onarım ve Özel Şartlar")
    d.add(
        "body",
        "Kiracı, kiraya verenin yazılı izni olmadan taşınmazı başkasına devredemez, alt kiraya veremez "
        "ve değişiklik yapamaz. Olağan kullanımdan doğan küçük onarımlar kiracıya, çatı, tesisat ve "
        "taşıyıcı sistemdeki büyük onarımlar kiraya verene aittir. Sözleşmenin bitiminde taşınmaz, "
        "teslim alındığı gibi temiz ve boş olarak geri verilir; anahtarlar eksiksiz teslim edilir.",
    )
    d.add(
        "body",
        f"Bu sözleşmeden doğan uyuşmazlıklarda {city} mahkemeleri ve icra daireleri yetkilidir. Üç "
        f"nüsha olarak düzenlenen sözleşme, {d.date()} tarihinde taraflarca okunup imzalanmıştır. "
        f"Tanık olarak {d.person()} de imza atmıştır.",
    )
    d.add("line", f"KİRAYA VEREN: {landlord}          KİRACI: {tenant}")


def court(d):
    city = d.city()
    plaintiff = d.person(upper=True)
    lawyer = d.person()
    firm, _ = d.firm()
    d.add("title", f"T.C. {tr_upper(city)} 7. İŞ MAHKEMESİ")
    d.add("line", f"ESAS NO: 2023/{d.rng.randrange(100, 2000)}   KARAR NO: 2024/{d.rng.randrange(100, 900)}")
    d.add("line", f"HÂKİM: {d.person()}   KATİP: {d.person()}")
    d.add("line", f"DAVACI: {plaintiff}")
    d.add("line", f"VEKİLİ: Av. {lawyer}, {d.email(lawyer, 'hukukburosu')}")
    d.add("line", f"DAVALI: {firm}")
    d.add("line", f"DAVA: İşçilik alacağı   DAVA TARİHİ: {d.date()}")
    d.add("heading", "GEREĞİ DÜŞÜNÜLDÜ:")
    d.add(
        "body",
        f"Davacı vekili dava dilekçesinde özetle; müvekkilinin davalı şirkette {d.date(2015, 2018)} ile "
        f"{d.date(2022, 2023)} tarihleri arasında forklift operatörü olarak çalıştığını, iş sözleşmesinin "
        f"haklı bir neden gösterilmeden feshedildiğini, kıdem ve ihbar tazminatları ile fazla çalışma "
        f"ücretlerinin ödenmediğini ileri sürerek alacakların faiziyle birlikte tahsilini istemiştir.",
    )
    d.add(
        "body",
        "Davalı vekili cevap dilekçesinde; davacının işyerine sık sık geç geldiğini, yazılı uyarılara "
        "karşın davranışını düzeltmediğini, feshin geçerli nedene dayandığını ve zamanaşımı süresinin "
        "dolduğunu savunarak davanın reddini talep etmiştir.",
    )
    d.add("heading", "DELİLLERİN DEĞERLENDİRİLMESİ VE GEREKÇE:")
    d.add(
        "body",
        f"Tanık {d.person()} duruşmada, davacının hafta sonları dahil günde on iki saate varan sürelerle "
        f"çalıştığını, vardiya çizelgelerinin işyerindeki panoya asıldığını açıkça beyan etmiştir. "
        f"Bilirkişi {d.person()} tarafından düzenlenen raporda, ödenmeyen fazla çalışma ücretinin "
        f"{d.money()} olduğu hesaplanmış, rapora yapılan itirazlar yerinde görülmemiştir.",
    )
    d.add(
        "body",
        f"Toplanan delillere göre feshin haklı ya da geçerli bir nedene dayanmadığı anlaşıldığından "
        f"davanın KISMEN KABULÜNE, {d.money()} kıdem tazminatının fesih tarihinden işleyecek en yüksek "
        f"mevduat faiziyle davalıdan alınarak davacıya ÖDENMESİNE, fazlaya ilişkin isteğin reddine, "
        f"kararın tebliğinden itibaren iki hafta içinde istinaf yolu açık olmak üzere "
        f"{d.date(2024, 2024)} tarihinde oy birliğiyle karar verildi.",
    )


def medical(d):
    hospital, _ = d.firm()
    patient = d.person(upper=True)
    doctor = d.person()
    d.add("title", "İÇ HASTALIKLARI KLİNİĞİ EPİKRİZ RAPORU")
    d.add("line", f"Kurum: {hospital}, {d.district()}/{d.city()}")
    d.add("line", f"HASTA ADI SOYADI: {patient}")
    d.add("line", f"DOĞUM TARİHİ: {d.birth_date()}   CİNSİYETİ: Kadın   PROTOKOL: {d.rng.randrange(100000, 999999)}")
    d.add("line", f"YATIŞ TARİHİ: {d.date()}   ÇIKIŞ TARİHİ: {d.date()}")
    d.add("line", f"İletişim: {d.phone()}")
    d.add("heading", "ŞİKÂYETİ VE ÖYKÜSÜ")
    d.add(
        "body",
        f"Hasta, üç gündür süren öksürük, yüksek ateş, halsizlik ve sağ yan ağrısı şikâyetiyle acil "
        f"servise başvurdu. Özgeçmişinde on iki yıldır tip 2 şeker hastalığı ve yüksek tansiyon öyküsü "
        f"bulunuyor. Sigara içmediğini, düzenli olarak ilaçlarını kullandığını belirtti. Yakını "
        f"{d.person()} hastanın son günlerde iştahının azaldığını ve gece terlemesi olduğunu aktardı.",
    )
    d.add("heading", "FİZİK MUAYENE VE TETKİKLER")
    d.add(
        "body",
        "Genel durumu orta, bilinci açık, koopere ve oryante idi. Ateş 38,6 °C, nabız 104/dk, kan basıncı "
        "145/90 mmHg ölçüldü. Akciğer grafisinde sağ alt lobda yoğunluk artışı görüldü. Lökosit sayısı "
        "ve C-reaktif protein düzeyi yüksek bulundu; böbrek ve karaciğer işlev testleri olağan sınırlardaydı.",
    )
    d.add("heading", "TANI, TEDAVİ, ÖNERİLER VE DİĞER NOTLAR")
    d.add(
        "body",
        "Toplum kökenli pnömoni tanısıyla servise yatırılan hastaya damar yolundan antibiyotik, sıvı "
        "desteği ve solunum egzersizleri başlandı. Beşinci gün ateşi düşen, genel durumu düzelen hasta "
        "ağızdan tedaviyle taburcu edildi. Bol sıvı alması, şekerini günde iki kez ölçmesi, ilaçlarını "
        "aksatmadan kullanması ve on gün sonra kontrole gelmesi önerildi.",
    )
    d.add("line", f"Sorumlu Hekim: Uzm. Dr. {doctor}   E-posta: {d.email(doctor, 'egesaglik')}")


def bank(d):
    customer = d.person()
    d.add("title", "MARMARA KATILIM BANKASI A.Ş.")
    d.ent("organisation", "MARMARA KATILIM BANKASI A.Ş.")
    branch = d.district()
    d.add("line", f"{branch} Şubesi – Müşteri Hizmetleri: 0850 222 44 55")
    d.add("right", f"Düzenleme tarihi: {d.date()}")
    d.add("line", f"Sayın {customer}")
    d.add("line", f"{d.address()} {d.district()}/{d.city()}")
    d.add("heading", "KREDİ KULLANDIRIM VE HESAP BİLGİLENDİRMESİ")
    d.add(
        "body",
        f"Bankamıza {d.date()} tarihinde yaptığınız ihtiyaç kredisi başvurunuz olumlu sonuçlanmış, "
        f"{d.money()} tutarındaki kredi {d.iban()} numaralı hesabınıza aktarılmıştır. Ödeme planınız "
        f"otuz altı eşit taksitten oluşmakta olup ilk taksit {d.date()} tarihinde hesabınızdan "
        f"otomatik olarak tahsil edilecektir.",
    )
    d.add(
        "body",
        f"Hesabınıza ait kimlik bilgileri (T.C. Kimlik No: {d.tckn()}) ve iletişim bilgileriniz "
        f"(cep telefonu {d.phone()}, e-posta {d.email(customer)}) güncel tutulmalıdır. Bilgilerinizde "
        f"bir değişiklik olduğunda şubemize başvurmanızı ya da mobil şubemizi kullanmanızı öneririz.",
    )
    d.add("line", "HESAP TÜRÜ: VADESİZ KATILIM HESABI – DÖVİZ CİNSİ: TÜRK LİRASI – BAĞLI BÖLGE: EGE")
    d.add("heading", "SON HESAP HAREKETLERİ")
    for _ in range(4):
        who = d.person(upper=d.rng.random() < 0.5)
        what = d.rng.choice(["Gelen havale", "Giden EFT", "Kira ödemesi", "Fatura tahsilatı"])
        d.add("line", f"{d.date()}  {what} – {who}  {d.money()}")
    d.add(
        "body",
        f"Kredi sözleşmenizin bir örneği ekte sunulmuştur. Sorularınız için müşteri temsilciniz "
        f"{d.person()} ile {d.phone()} numarasından görüşebilirsiniz. Güvenliğiniz için şifrenizi ve "
        f"doğrulama kodlarınızı kimseyle paylaşmayınız; bankamız sizden asla şifre istemez.",
    )


def roster(d):
    d.add("title", "ÇALIŞTAY KATILIMCI LİSTESİ")
    d.add(
        "body",
        f"Sürdürülebilir Şehircilik Çalıştayı {d.date()} tarihinde {d.city()} Kültür Merkezinde "
        f"yapılacaktır. Katılımcıların öğle yemeği ve ulaşım tercihlerini aşağıdaki iletişim "
        f"bilgilerinden düzenleme kuruluna bildirmeleri rica olunur.",
    )
    d.add("heading", "SIRA – ADI SOYADI – KURUMU – TELEFON – E-POSTA")
    for n in range(1, 11):
        who = d.foreign() if n in (3, 7, 9) else d.person(upper=n % 4 == 0)
        firm, slug = d.firm() if n % 3 else (None, None)
        inst = firm or f"{d.city()} Belediyesi"
        if firm is None:
            d.ent("organisation", inst)
        d.add("line", f"{n}. {who} – {inst} – {d.phone()} – {d.email(who, slug or 'belediye')}")
    d.add("heading", "DÜZENLEME KURULU NOTLARI VE ÖĞLE YEMEĞİ")
    d.add(
        "body",
        f"Yabancı konuklar için eşzamanlı çeviri sağlanacaktır. Oturum başkanlığını {d.person()} "
        f"üstlenecek, kapanış konuşmasını {d.foreign()} yapacaktır. Değişiklikler {d.email()} "
        f"adresine en geç {d.date()} tarihine kadar iletilmelidir.",
    )


def hr_mail(d):
    firm, slug = d.firm()
    sender = d.person()
    candidate = d.person()
    manager = d.foreign()
    d.add("line", f"Kimden: {sender} <{d.email(sender, slug)}>")
    d.add("line", f"Kime: {candidate} <{d.email(candidate, 'gmail')}>")
    d.add("line", f"Tarih: {d.date()}")
    d.add("line", "Konu: İş teklifi ve işe başlangıç süreci hakkında")
    d.add("line", f"Merhaba {candidate.split()[0]} Hanım,")
    d.add(
        "body",
        f"{firm} bünyesindeki Kıdemli Veri Analisti pozisyonu için yaptığımız görüşmeler sonucunda "
        f"size iş teklifimizi iletmekten mutluluk duyuyoruz. Çalışma yeriniz {d.city()} ofisimiz olacak, "
        f"haftada iki gün uzaktan çalışma imkânı sunulacaktır.",
    )
    d.add(
        "body",
        f"Ekibinizin yöneticisi {manager}, işe başladığınız ilk hafta size uyum programını anlatacak. "
        f"İngilizce yürütülen toplantılar için şirketimiz ücretsiz dil desteği sağlamaktadır. Önerilen "
        f"başlangıç tarihi {d.date()} olup brüt aylık ücretiniz {d.money()} olarak belirlenmiştir.",
    )
    d.add(
        "body",
        f"Sağlık raporunuzu, diploma fotokopinizi ve nüfus kayıt örneğinizi en geç {d.date()} tarihine "
        f"kadar insan kaynakları birimine ulaştırmanızı rica ederiz. Özlük dosyanız tamamlandıktan sonra "
        f"giriş kartınız ve bilgisayarınız teslim edilecektir.",
    )
    d.add(
        "body",
        f"Teklifimizi değerlendirip yanıtınızı bu e-postaya ya da {d.phone()} numaralı telefona "
        f"iletmenizi bekliyoruz. Sorularınız için bordro sorumlusu {d.person()} ({d.phone()}) da "
        f"size yardımcı olacaktır. Aramıza hoş geldiniz demek için sabırsızlanıyoruz.",
    )
    d.add("line", "GEREKLİ BELGELER: SAĞLIK RAPORU, DİPLOMA, NÜFUS KAYIT ÖRNEĞİ, İKAMETGÂH BELGESİ")
    d.add("line", "İyi çalışmalar dileriz,")
    d.add("line", f"{sender} – İnsan Kaynakları Uzmanı")
    d.add("line", f"{firm} – {d.address()} {d.district()}/{d.city()}")


KINDS = [("letter", letter), ("contract", contract), ("court", court), ("medical", medical),
         ("bank", bank), ("roster", roster), ("hr_mail", hr_mail)]


def documents(seed, count):
    """count documents cycling through the kinds, each with its own entities."""
    rng = random.Random(seed)
    out = []
    for i in range(count):
        kind, build = KINDS[i % len(KINDS)]
        d = Doc(random.Random(rng.getrandbits(32)), kind, "sans" if kind in ("bank", "roster") else "serif")
        build(d)
        out.append(d)
    return out
