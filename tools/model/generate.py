#!/usr/bin/python3
"""Generates annotated synthetic Turkish documents for training and held-out evaluation.

Output (work/): train_sent.jsonl, train_doc.jsonl, heldout_doc.jsonl; each line
{"text": ..., "ents": [[start, end, type], ...]} with code-point offsets, end exclusive.
The held-out side uses other templates, other name lists, other carrier text, other
frames and other districts/neighbourhoods/countries than training.
"""
import argparse
import hashlib
import json
import os
import random
import re

import turkish as tr
import world

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, "work")
PHP = "/usr/share/php/Faker/Provider/tr_TR"


def php_array(path, name):
    src = open(path, encoding="utf-8").read()
    m = re.search(r"\$%s\s*=\s*\[(.*?)\];" % name, src, re.S)
    return re.findall(r"'([^']+)'", m.group(1)) if m else []


def heldout_key(s, share):
    """Deterministic split of a list by hashing each item."""
    h = int(hashlib.sha1(s.encode("utf-8")).hexdigest()[:8], 16)
    return (h % 1000) < share * 1000


def hunspell_words():
    out = []
    for line in open("/usr/share/hunspell/tr_TR.dic", encoding="utf-8", errors="replace"):
        w = line.split("/")[0].strip()
        if re.fullmatch(r"[a-zçğıöşü]{4,11}", w):
            out.append(w)
    return out


# Ordinary words that are also capitalised at sentence starts, in headings, or are names too.
AMBIGUOUS = ["Metin", "Simge", "Temel", "Kaynak", "Umut", "Deniz", "Güneş", "Bahar", "Barış",
             "Çiçek", "Yağmur", "Ilgın", "Sevgi", "Onur", "Kader", "Ümit", "Kurtuluş", "Zafer",
             "Doğan", "Aslan", "Kaya", "Ay", "Yıldız", "Toprak", "Ceylan", "Erdem", "Gök", "Nur",
             "Derya", "Pınar", "Ekim", "Kasım", "Şubat", "Hasta", "Müdür", "Başkan", "Karar",
             "Madde", "Ek", "Not", "Konu", "Tarih", "Sayı", "Ünvan", "Sonuç", "Açıklama", "Gerekçe"]

NEG_TRAIN = [
    "Metin kutusuna açıklamanızı yazınız.", "Temel eğitim programı bu ay tamamlanacaktır.",
    "Kaynak kodu ekte gönderilmiştir.", "Umut verici gelişmeler yaşanmaktadır.",
    "Simge boyutunu ayarlardan değiştirebilirsiniz.", "Deniz suyu sıcaklığı mevsim normallerinin üzerinde seyretti.",
    "Barış içinde bir çözüm bulunması temenni edilmektedir.", "Güneş enerjisi panelleri çatıya kurulacaktır.",
    "Bahar aylarında bakım çalışmaları yapılacaktır.", "Yağmur nedeniyle etkinlik ertelenmiştir.",
    "Karar oy birliği ile alınmıştır.", "Madde metni aşağıda yer almaktadır.", "Not: Ekler dosyaya eklenmiştir.",
    "Sonuç olarak talebin reddine karar verilmiştir.", "Kurtuluş Savaşı tarihi dersi yarın işlenecek.",
    "Zafer Bayramı nedeniyle resmi tatil ilan edilmiştir.", "Sevgi ve saygı ile karşılandık.",
    "Onur kurulu toplantısı ertelendi.", "Toprak analizi sonuçları henüz gelmedi.",
    "Açıklama bölümüne ayrıntılı bilgi ekleyiniz.", "Gerekçe kısmı eksik bırakılmıştır.",
    "Ödeme Koşulları ve Teslim Süresi", "Genel Hükümler", "Gizlilik Yükümlülüğü", "Fesih ve Cezai Şart",
    "Hasta Bilgilendirme ve Onam Formu", "Tetkik Sonuçları", "Ekler:", "KONU :", "AÇIKLAMALAR :",
    "HUKUKİ NEDENLER : HMK, TBK ve ilgili mevzuat.", "DELİLLER : Tanık, bilirkişi, keşif ve her türlü yasal delil.",
    "SONUÇ VE İSTEM :", "DİLEKÇE", "İHTARNAME", "KİRA SÖZLEŞMESİ", "EPİKRİZ", "TOPLANTI TUTANAĞI",
    "GEREĞİ DÜŞÜNÜLDÜ :", "HÜKÜM :", "İŞ SÖZLEŞMESİ", "Saygılarımızla.", "Bilgilerinize sunarız.",
    "Gereğinin yapılmasını arz ederim.", "Sayfa 2 / 5", "Ek-1: Kimlik fotokopisi",
]
NEG_HELDOUT = [
    "Metin içinde geçen kısaltmalar ekte açıklanmıştır.", "Temel sorun bütçe eksikliğidir.",
    "Kaynak yetersizliği nedeniyle proje durdurulmuştur.", "Umut etmekten başka çaremiz yok.",
    "Yıldız sayısı otelin kalitesini göstermez.", "İTİRAZLARIMIZ :", "VEKALETNAME", "Özel Şartlar",
]

COMPANY_FIELDS_EXTRA = ["Gıda Sanayi ve Ticaret", "İnşaat Taahhüt", "Tekstil Sanayi", "Danışmanlık",
                        "Yazılım", "Mühendislik", "Turizm ve Otelcilik", "Nakliyat ve Lojistik",
                        "Mobilya", "Medikal", "Reklam ve Organizasyon", "Tarım Ürünleri", "Plastik"]
BANKS_TRAIN = ["Türkiye İş Bankası", "T.C. Ziraat Bankası", "Ziraat Bankası", "Garanti BBVA",
               "Yapı ve Kredi Bankası", "Yapı Kredi", "Akbank", "Halkbank", "Türkiye Halk Bankası",
               "VakıfBank", "Türkiye Vakıflar Bankası", "QNB Finansbank", "DenizBank", "TEB",
               "Türk Ekonomi Bankası", "ING Bank", "Kuveyt Türk", "Albaraka Türk", "Anadolu Sigorta",
               "Allianz Sigorta", "Axa Sigorta", "Aksigorta", "Türkiye Sigorta", "Mapfre Sigorta"]
BANKS_HELDOUT = ["Şekerbank", "Anadolubank", "Fibabanka", "Odeabank", "Alternatif Bank",
                 "Türkiye Finans", "Ray Sigorta", "Neova Sigorta", "Sompo Sigorta"]
INSTITUTIONS_TRAIN = ["Adalet Bakanlığı", "Sağlık Bakanlığı", "Millî Eğitim Bakanlığı", "İçişleri Bakanlığı",
                      "Hazine ve Maliye Bakanlığı", "Çalışma ve Sosyal Güvenlik Bakanlığı",
                      "Dışişleri Bakanlığı", "Ticaret Bakanlığı", "Sosyal Güvenlik Kurumu", "SGK",
                      "Gelir İdaresi Başkanlığı", "Türkiye Büyük Millet Meclisi", "TBMM", "Yargıtay",
                      "Danıştay", "Anayasa Mahkemesi", "Türkiye İstatistik Kurumu", "TÜİK", "Türk Hava Yolları",
                      "THY", "PTT", "TRT", "TCDD", "ASELSAN", "Türk Telekom", "Turkcell", "Vodafone",
                      "Anadolu Ajansı", "Türk Tabipleri Birliği", "Türkiye Barolar Birliği", "TOBB",
                      "Kızılay", "AFAD", "Tapu ve Kadastro Genel Müdürlüğü", "Emniyet Genel Müdürlüğü",
                      "Yükseköğretim Kurulu", "YÖK", "Hacettepe Üniversitesi", "Boğaziçi Üniversitesi",
                      "Orta Doğu Teknik Üniversitesi", "ODTÜ", "Ege Üniversitesi", "Koç Holding",
                      "Sabancı Holding", "Arçelik A.Ş.", "Migros", "BİM", "Ford Otosan", "Tüpraş"]
INSTITUTIONS_HELDOUT = ["Kültür ve Turizm Bakanlığı", "Enerji ve Tabii Kaynaklar Bakanlığı", "BDDK",
                        "Rekabet Kurumu", "Sayıştay", "Marmara Üniversitesi", "Bilkent Üniversitesi",
                        "Vestel", "Eczacıbaşı Holding", "Pegasus", "Türkiye Petrolleri"]
COURTS = ["Asliye Hukuk Mahkemesi", "Asliye Ticaret Mahkemesi", "İş Mahkemesi", "Aile Mahkemesi",
          "Ağır Ceza Mahkemesi", "Asliye Ceza Mahkemesi", "Sulh Hukuk Mahkemesi", "Sulh Ceza Hakimliği",
          "İcra Dairesi", "İcra Hukuk Mahkemesi", "Tüketici Mahkemesi", "İdare Mahkemesi", "Vergi Mahkemesi",
          "Noterliği"]
# Roles and job titles written before (or after) a name: never part of the person span.
ROLES = ["Genel Müdür", "Genel Müdür Yardımcısı", "Müdür", "Müdür Yardımcısı", "Öğretmen",
         "Sınıf Öğretmeni", "Hakim", "Hâkim", "Savcı", "Cumhuriyet Savcısı", "Bilirkişi", "Muhasebeci",
         "Mali Müşavir", "Başhekim", "Başhekim Yardımcısı", "Avukat", "Noter", "Zabıt Katibi", "Katip",
         "Danışman", "Görevli", "Uzman", "Şef", "Koordinatör", "Satış Müdürü", "İnsan Kaynakları Müdürü",
         "Yönetim Kurulu Başkanı", "Yönetim Kurulu Üyesi", "Okul Müdürü", "Müfettiş", "Memur",
         "Tekniker", "Mühendis", "Hemşire", "Eczacı", "Başkan", "Başkan Yardımcısı", "Daire Başkanı",
         "Şube Müdürü", "Muhtar", "Kaymakam", "Vali", "Ekonomist", "Tercüman", "Arabulucu",
         "İcra Müdürü", "Sekreter", "Asistan", "Stajyer", "Kurucu Ortak", "Proje Yöneticisi",
         "Yazı İşleri Müdürü", "Temsilci", "Sorumlu Hekim", "Klinik Şefi", "Müşavir", "Vekil",
         "Kiracı", "Kiraya Veren", "Davacı", "Davalı", "Tanık", "Sanık", "Müşteki", "Şüpheli",
         "Borçlu", "Alacaklı", "Kefil", "Teknisyen", "Operatör", "Şoför", "Usta", "Bekçi",
         "Sağlık Memuru", "Ebe", "Diş Hekimi", "Pratisyen Hekim", "Araştırmacı", "Editör", "Yazar"]
# Lower-case role phrases of running text, mostly possessive compounds ("Şirket'in muhasebe
# sorumlusu Mehmet Demir"): the person after them stays a person however many organisations
# the sentence names, and the phrase stays outside the span.
ROLE_PHRASES = ["muhasebe sorumlusu", "satış temsilcisi", "proje yöneticisi", "insan kaynakları uzmanı",
                "müşteri temsilcisi", "kalite sorumlusu", "bilgi işlem sorumlusu", "depo sorumlusu",
                "satın alma sorumlusu", "iş güvenliği uzmanı", "ekip lideri", "bölge sorumlusu",
                "şube müdürü", "genel müdürü", "yönetim kurulu başkanı", "hukuk müşaviri", "avukatı",
                "mali müşaviri", "finans müdürü", "muhasebe müdürü", "lojistik sorumlusu", "sekreteri",
                "basın sözcüsü", "sözcüsü", "temsilcisi", "yetkilisi", "çalışanı", "ortağı", "kurucusu",
                "sahibi", "müdürü", "başkanı", "danışmanı", "eğitmeni", "sorumlu müdürü", "teknik sorumlusu",
                "idari işler sorumlusu", "halkla ilişkiler uzmanı", "arşiv sorumlusu", "yazı işleri müdürü",
                "kalite güvence uzmanı", "ürün müdürü", "yazılım geliştiricisi", "sistem yöneticisi",
                "veri sorumlusu", "irtibat kişisi", "yetkili temsilcisi", "muhasebecisi", "şoförü",
                "güvenlik görevlisi", "koordinatörü", "stajyeri", "asistanı", "editörü", "çevirmeni"]
# Streets named after people, dates and ideas; the street is no entity of its own (the
# address pattern masks it whole), the neighbourhood, district and province are places.
STREET_NAMES = ["Atatürk", "Gazi Mustafa Kemal", "İnönü", "Cumhuriyet", "İstiklal", "Fevzi Çakmak",
                "Mimar Sinan", "Fatih Sultan Mehmet", "Millet", "Hürriyet", "Kazım Karabekir",
                "Adnan Menderes", "Turgut Özal", "100. Yıl", "29 Ekim", "Zafer", "Bağdat", "Hoca Ahmet Yesevi",
                "Yavuz Selim", "Şehit Piyade Er Ali Demir", "Necip Fazıl", "Alparslan", "Talatpaşa"]
STREET_TYPES = ["Caddesi", "Cad.", "Cd.", "Sokak", "Sokağı", "Sok.", "Sk.", "Bulvarı", "Blv.", "Meydanı",
                "Yolu", "Çıkmazı"]

# Capitalised ordinary words of running text (offices, bodies in general, documents, days,
# months, seasons, compass points): no entity, bare or with a suffix.
CAP_WORDS = ["Cumhurbaşkanı", "Başbakan", "Bakan", "Meclis", "Hükümet", "Devlet", "Genel Kurul",
             "Bakanlar Kurulu", "Komisyon", "Kurul", "Başkanlık", "Yönetmelik", "Genelge", "Tebliğ",
             "Kanun", "Madde", "Tablo", "Şekil", "Bölüm", "Kısım", "Ek", "Sayfa", "Cilt", "Sayı",
             "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar", "Ocak", "Şubat",
             "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık",
             "İlkbahar", "Sonbahar", "Kuzey", "Güney", "Doğu", "Batı", "Yönetim", "Müdürlük", "Bakanlık",
             "Valilik", "Belediye", "Mahkeme", "Savcılık", "Enstitü", "Fakülte", "Üniversite", "Okul",
             "Hastane", "Klinik", "Laboratuvar", "Birim", "Daire", "Şube", "Merkez", "Genel Merkez",
             "Yönetim Kurulu", "Denetim Kurulu", "Danışma Kurulu", "Bilim Kurulu", "Etik Kurul",
             "Ek Protokol", "Sözleşme", "Şartname", "Proje", "Program", "Rapor", "Plan", "Strateji",
             "Eylem Planı", "Yıllık Rapor", "Faaliyet Raporu", "Kılavuz", "Rehber", "Sözlük", "Ansiklopedi",
             "Arşiv", "Kütüphane", "Müze", "Galeri", "Tiyatro", "Opera", "Bale", "Orkestra", "Koro",
             "Hoca", "Usta", "Kaptan", "Şef", "Doktor", "Profesör", "Başkan", "Vali", "Muhtar"]
# Parts of made-up product and software names ("CloudSync 3", "Pixelmatik Pro").
PRODUCT_PARTS = ["Cloud", "Data", "Smart", "Open", "Quick", "Net", "Soft", "Link", "Note", "Sync", "Box",
                 "Hub", "Lab", "Desk", "Point", "Flow", "Book", "Mail", "Photo", "Pay", "Shop", "Map",
                 "Track", "Studio", "Office", "Sense", "View", "Cast", "Mind", "Craft", "Works", "Base",
                 "Stack", "Kit", "Pad", "Logic", "Wave", "Spark", "Pixel", "Code", "Dev", "Cam", "Play",
                 "Media", "Secure", "Guard", "Scan", "Print", "Chat", "Meet", "Drive", "Store", "Fit",
                 "Home", "Auto", "Micro", "Mega", "Ultra", "Fast", "Easy", "My", "Bulut", "Veri", "Akıllı",
                 "Hızlı", "Kolay", "Dijital", "Mobil", "Net", "Pos", "Soft", "Tek", "Matik", "Sistem"]
PRODUCT_TAILS = ["", "", "", " Pro", " Plus", " Lite", " Max", " Mini", " X", " 2", " 3", " 4.0", " 2.1",
                 " 11", " 2024", " 365", " Server", " Desktop", " Mobile", " Cloud", " Studio", " Go", " Air"]
ROLES_HELDOUT_ONLY = ["Laborant", "Veteriner Hekim", "Başmüfettiş", "Bölge Müdürü", "Diyetisyen",
                      "Psikolog", "Avukat Stajyeri", "Mimar", "İç Denetçi"]
HONORIFICS = ["Sayın ", "Dr. ", "Av. ", "Prof. Dr. ", "Doç. Dr. ", "Uzm. Dr. ", "Op. Dr. ",
              "Öğr. Gör. ", "Arş. Gör. ", "Mali Müşavir ", "Hemşire ", "Mühendis ", "Av. Arb. ",
              "Dr. Öğr. Üyesi ", "Uzm. ", "Müh. ", "Yrd. Doç. Dr. ", "Ecz. ", "Dt. "]
# Kinship and relation nouns that open a sentence right before a name ("Babası Ahmet Kaya",
# "Eşi Ayşe ..."), and forms of address of other languages and of old texts: capitalised like
# the name, never part of it.
KIN_NOUNS = ["Babası", "Annesi", "Eşi", "Kardeşi", "Ağabeyi", "Ablası", "Oğlu", "Kızı", "Amcası",
             "Dayısı", "Teyzesi", "Halası", "Dedesi", "Ninesi", "Babaannesi", "Anneannesi", "Torunu",
             "Yeğeni", "Kuzeni", "Nişanlısı", "Kocası", "Karısı", "Arkadaşı", "Komşusu", "Öğrencisi",
             "Hocası", "Ortağı", "Vekili", "Doktoru", "Menajeri", "Rakibi", "Selefi", "Halefi",
             "Yardımcısı", "Sözcüsü", "Biyografi yazarı", "Çağdaşı", "Meslektaşı", "Eski eşi", "Üvey annesi"]
FOREIGN_TITLES = ["Sir ", "Lady ", "Lord ", "Don ", "Dona ", "Doña ", "Madam ", "Mösyö ", "Bay ", "Bayan ",
                  "Kral ", "Kraliçe ", "Prens ", "Prenses ", "Papa ", "Şeyh ", "Aziz ", "Hz. ", "Mr. ",
                  "Mrs. ", "Ms. ", "Herr ", "Frau ", "Monsieur ", "General ", "Kaptan ", "Rahip ", "Peder ",
                  "Kont ", "Kontes ", "Dük ", "Baron ", "İmparator ", "Şah ", "Emir ", "Senatör ", "Başrahip "]
# Field labels of forms, letters and invoices; the value after them is no entity here.
FIELDS_TRAIN = ["Ücret", "Konu", "Taraflar", "Tutar", "Açıklama", "Sonuç", "Görevli", "İmza", "Adres",
                "Tarih", "Danışman", "Sayı", "Ek", "Ekler", "Not", "Dosya No", "Esas No", "Karar No",
                "Talep", "Durum", "Süre", "Vade", "Toplam", "KDV", "Ara Toplam", "Ödeme Şekli",
                "Teslim Tarihi", "Başlangıç Tarihi", "Bitiş Tarihi", "Telefon", "E-posta", "Faks",
                "Referans", "Birim", "Bölüm", "Departman", "Pozisyon", "Görev", "Unvan", "Kan Grubu",
                "Tanı", "Teşhis", "Tedavi", "Şikâyet", "Öykü", "Bulgular", "Gündem", "Karar", "Hüküm",
                "Gerekçe", "Dayanak", "Miktar", "Birim Fiyat", "Fatura No", "Poliçe No", "Hesap No",
                "IBAN", "Vergi No", "T.C. Kimlik No", "Sicil No", "Kimden", "Kime", "Bilgi", "Önem",
                "Kategori", "Tür", "Nitelik", "Değer", "Oran", "Faiz", "Masraf", "Harç", "Vekalet Ücreti",
                "Yer", "Saat", "Sonuç ve İstem", "İlgi", "Dağıtım", "Gereği", "Onay", "Müdür", "Başkan",
                "Muhasebe", "Kaşe", "Mühür", "Tarih ve Sayı", "Dava Değeri", "Dava", "Delil", "Deliller",
                "Hukuki Nedenler", "Açıklamalar", "Vekil", "Taraf", "Belge No", "Kayıt No", "Protokol No"]
FIELDS_HELDOUT = ["Ödeme Tutarı", "Vade Tarihi", "Konu Başlığı", "Yetkili", "Sorumlu", "Statü",
                  "Ücret Bilgisi", "Net Tutar", "Evrak No", "İşlem", "Kontrol", "Gözlem", "İmzalar"]
VALUES = ["..........", "________", "-", "—", "Evet", "Hayır", "Var", "Yok", "Belirtilmedi",
          "Ektedir", "Onaylandı", "Reddedildi", "Beklemede", "Tamamlandı", "İptal", "Nakit",
          "Havale", "Kredi kartı", "Aylık", "Yıllık", "Acil", "Normal", "Gizli", "A Rh+", "0 Rh-"]
# Defined terms of contracts and letters ("Şirket", "Danışman"): capitalised, often with a
# suffix, at a line start or after "adına"; never an entity.
DEFINED = ["Şirket", "Danışman", "Yüklenici", "İşveren", "İşçi", "Kiracı", "Kiraya Veren", "Satıcı", "Alıcı",
           "Banka", "Müşteri", "Hizmet Sağlayıcı", "Hizmet Alan", "Taraflar", "Taraf", "Yüklenici Firma",
           "İdare", "Kurum", "Vakıf", "Dernek", "Kooperatif", "Sigortalı", "Sigortacı", "Acente", "Bayi",
           "Distribütör", "Lisans Veren", "Lisans Alan", "Tedarikçi", "Üretici", "Ortak", "Kefil", "Borçlu",
           "Alacaklı", "Vekil", "Müvekkil", "Proje", "Sözleşme", "Ürün", "Hizmet", "Yazılım", "Hasta", "Öğrenci"]
# Courthouses that carry a name after the city in court names (İstanbul Anadolu ...).
COURTHOUSES = {"İstanbul": ["Anadolu", "Bakırköy", "Kartal", "Küçükçekmece", "Büyükçekmece", "Gaziosmanpaşa"],
               "Ankara": ["Batı"], "İzmir": ["Karşıyaka"], "Antalya": ["Alanya"]}
COURTS_EXTRA = ["Ticaret Sicil Müdürlüğü", "Genel İcra Dairesi", "Çocuk Mahkemesi", "Kadastro Mahkemesi",
                "Fikri ve Sınai Haklar Hukuk Mahkemesi", "Ağır Ceza Mahkemesi", "İnfaz Hakimliği",
                "Asliye Hukuk Mahkemesi", "İcra Dairesi", "İş Mahkemesi"]
SPORTS = ["Futbol", "Basketbol", "Voleybol", "Güreş", "Atletizm", "Yüzme", "Satranç", "Boks", "Judo",
          "Hentbol", "Bisiklet", "Halter", "Okçuluk", "Kayak", "Jimnastik"]
FOREIGN_CITIES = ["Berlin", "Londra", "Paris", "Viyana", "Roma", "Moskova", "Bakü", "Tiflis", "Atina",
                  "Amsterdam", "Brüksel", "Münih", "Frankfurt", "Kahire", "Dubai", "Tahran", "Sofya",
                  "Üsküp", "Saraybosna", "Priştine", "Lefkoşa", "Girne", "Washington", "New York", "Tokyo"]

SYL_ON = list("bcçdfghklmnprsştvyz") + ["", "", ""]
SYL_V = list("aeıioöuü") + list("aeia")
SYL_CODA = ["", "", "", "n", "r", "l", "s", "ş", "k", "t", "m", "y", "z", "rt", "lk", "nç"]
SURNAME_PARTS = ["oğlu", "er", "han", "soy", "kaya", "türk", "can", "göz", "gül", "tekin", "demir",
                 "taş", "dağ", "öz", "ay", "kan", "bey", "el", "ci", "cı", "man", "ok", "su"]


class Pools:
    def __init__(self, lists, held, words):
        self.held = held
        rnd = random.Random(7)
        faker_first = set(lists["faker_first_names"])
        faker_last = set(lists["faker_last_names"])
        php_first = set(php_array(PHP + "/Person.php", "firstNameMale") + php_array(PHP + "/Person.php", "firstNameFemale"))
        php_last = set(php_array(PHP + "/Person.php", "lastName"))
        # Whole names are held out: a fifth of every open list (persons, neighbourhoods, company
        # fields; by hash) never reaches training, so the held-out documents measure names the
        # model cannot have memorised. Closed lists (districts, countries, world cities, regions,
        # natural places, international bodies, well-known firms, software and licence names)
        # are trained whole: a user's document can hold any of their entries, and the shipped
        # model should have met every one. The held-out documents draw from their usual fifth.
        def side(xs, share=0.2):
            return sorted({x for x in xs if heldout_key(x, share) == held})

        def closed(xs, share=0.2):
            return side(xs, share) if held else sorted(set(xs))
        self.first = side(faker_first | php_first)
        self.last = side(faker_last | php_last)
        fields = php_array(PHP + "/Company.php", "companyField") + COMPANY_FIELDS_EXTRA
        self.fields = [f for f in fields if heldout_key(f, 0.25) == held]
        self.banks = BANKS_HELDOUT if held else BANKS_TRAIN
        self.inst = INSTITUTIONS_HELDOUT if held else INSTITUTIONS_TRAIN
        self.provinces = lists["tn_provinces"]
        self.districts = closed(lists["tn_districts"])
        nb = set()
        for n in lists["tn_neighbourhoods"]:
            base = re.split(r"\s+(Mah|Köyü)\b", n)[0].strip()
            if re.fullmatch(r"[A-ZÇĞİÖŞÜa-zçğıöşü][\wçğıöşüÇĞİÖŞÜ ]{2,25}", base) and not base[0].isdigit():
                nb.add(" ".join(tr.title(w) for w in base.split()))
        self.nbhd = side(nb)
        self.countries = closed([c for c in lists["faker_countries"] if "," not in c])
        self.foreign = closed(FOREIGN_CITIES, 0.25)
        self.streets = lists["faker_streets"]
        self.words = words
        # Headings made of dictionary words: a fifth of the words only for held-out lines.
        self.head_words = [w for w in words if heldout_key(w, 0.2) == held]
        self.roles = ROLES + (ROLES_HELDOUT_ONLY if held else [])
        self.labels = FIELDS_HELDOUT + FIELDS_TRAIN[::3] if held else FIELDS_TRAIN
        self.rnd = rnd
        # The world: foreign persons by locale, countries in Turkish, world cities (GeoNames
        # and hand-written exonyms), regions, natural places, international bodies, firms.
        self.wfirst = {k: side(v) for k, v in lists["world_first_names"].items()}
        self.wlast = {k: side(v) for k, v in lists["world_last_names"].items()}
        self.wlocs = sorted(k for k in self.wfirst if self.wfirst[k] and self.wlast.get(k))
        self.wcountries = closed(lists["countries_tr"] + lists["faker_countries"])
        self.wcities = closed(lists["world_cities"])
        self.exonyms = closed(world.EXONYMS, 0.25)
        self.regions = closed(world.REGIONS, 0.25)
        self.nature = closed(world.NATURE_NAMED, 0.25)
        self.intl = closed(world.INTL_ORGS, 0.25)
        self.firms = closed(world.FIRMS, 0.25)
        self.legal = sorted(set(world.LEGAL_FORMS) | set(lists["world_company_suffixes"]))
        self.nonentities = {k: closed(getattr(world, k), 0.25) for k in ("SOFTWARE", "LICENCES", "LAWS", "EPONYMS")}


def made_up(r, syl_min, syl_max):
    w = ""
    for _ in range(r.randint(syl_min, syl_max)):
        w += r.choice(SYL_ON) + r.choice(SYL_V) + (r.choice(SYL_CODA) if r.random() < 0.5 else "")
    return tr.title(w) if len(w) >= 3 else tr.title(w + "han")


class Gen:
    def __init__(self, pools, seed, held):
        self.p = pools
        self.r = random.Random(seed)
        self.held = held
        self.caps = False  # whole names in capitals for the current document
        self.clean, self.english, self.en_titles = [], [], []  # all-outside real lines (set by main)
        self.cast = []  # the few first names a story keeps coming back to (training documents)
        # The prose kinds (--prose): dialogue, first names alone, forms of address after a name,
        # long institutional names, clubs, the press, journals, language names.
        self.prose = False
        # Firm names with sectors joined by "ve", contact lines and signature blocks (--firms).
        self.firms = False

    # --- entities -------------------------------------------------------
    def first(self):
        r = self.r
        return made_up(r, 2, 3) if r.random() < 0.33 else r.choice(self.p.first)

    def last(self, place_ok=False):
        r = self.r
        x = r.random()
        if x < 0.25:
            return made_up(r, 2, 3)
        if x < 0.38:
            return made_up(r, 1, 2) + r.choice(SURNAME_PARTS)
        if x < 0.41:
            # Surnames that are also places (Konya, Ege, Karadeniz, Sivaslı): the whole name
            # stays one person, the surname never a place of its own.
            w = r.choice(self.p.provinces if r.random() < 0.6 else self.p.districts)
            if " " in w:
                w = w.split()[0]
            # a bare place as surname only behind a first name, never on its own
            return w if place_ok and r.random() < 0.5 else w + tr.suffix(w, "li")
        return r.choice(self.p.last)

    def world_person(self):
        """A foreign person as Turkish text writes one: from faker's other locales, Arabic and
        Persian transliterations; with particles, middle initials, initials only, double
        first names, hyphens, or in the reference-list order "Surname, F."."""
        r = self.r
        p = self.p
        x = r.random()
        if x < 0.1:
            if r.random() < 0.6:
                f = r.choice(world.ARABIC_FIRST)
                y = r.random()
                if y < 0.35:
                    pa = r.choice(world.ARABIC_PARTICLES)
                    last = pa + (r.choice(world.ARABIC_FIRST) if pa.strip() in ("bin", "ibn", "bint", "Abu", "Ebu")
                                 else r.choice(world.ARABIC_LAST))
                else:
                    last = r.choice(world.ARABIC_LAST)
            else:
                f, last = r.choice(world.PERSIAN_FIRST), r.choice(world.PERSIAN_LAST)
            return f if r.random() < 0.05 else last if r.random() < 0.08 else f + " " + last
        loc = r.choice(p.wlocs)
        f, last = r.choice(p.wfirst[loc]), r.choice(p.wlast[loc])
        grp = world.LOCALE_GROUP.get(loc)
        y = r.random()
        if y < 0.14 and grp in world.PARTICLES:
            pa = r.choice(world.PARTICLES[grp])
            return f + " " + pa + ("" if pa.endswith("'") or pa == "Mc" else " ") + last
        if y < 0.24:
            return "%s %s. %s" % (f, r.choice("ABCDEFGHJKLMNPRSTW"), last)
        if y < 0.31:
            return "%s %s %s" % (f, r.choice(p.wfirst[loc]), last)
        if y < 0.39:
            ini = " ".join(c + "." for c in r.sample("ABCDEFGHJKLMNPRSTW", r.choice([1, 1, 2, 3])))
            return ini + " " + last
        if y < 0.43:
            return "%s-%s %s" % (f, r.choice(p.wfirst[loc]), last)
        if y < 0.47:
            return "%s %s-%s" % (f, last, r.choice(p.wlast[loc]))
        if y < 0.52:
            return last
        if y < 0.55:
            return f
        if y < 0.60:
            return "%s, %s." % (last, f[0]) if r.random() < 0.6 else "%s, %s. %s." % (last, f[0], r.choice("ABCDEHJKLMRST"))
        return f + " " + last

    def world_place(self, kind=None):
        r = self.r
        p = self.p
        kind = kind or r.choice(["WULKE", "WULKE", "WCITY", "WCITY", "REGION", "NATURE"])
        if kind == "WULKE":
            return r.choice(p.wcountries)
        if kind == "WCITY":
            return r.choice(p.exonyms) if r.random() < 0.45 else r.choice(p.wcities)
        if kind == "REGION":
            return r.choice(p.regions)
        if r.random() < 0.35:
            return r.choice(p.nature)
        base = r.choice([self.last(), made_up(r, 2, 3), r.choice(p.districts), r.choice(p.wcities),
                         r.choice(p.provinces), tr.title(r.choice(p.words))])
        return base + " " + r.choice(world.NATURE_HEADS)

    def world_org(self):
        r = self.r
        p = self.p
        x = r.random()
        if x < 0.3:
            return r.choice(p.intl)
        if x < 0.48:
            return r.choice(p.firms)
        if x < 0.78:
            loc = r.choice(p.wlocs)
            base = r.choice(p.wlast[loc])
            y = r.random()
            if y < 0.25:
                base += r.choice([" & ", " and ", " und ", " & "]) + r.choice(p.wlast[loc])
            elif y < 0.55:
                base += " " + r.choice(world.FIRM_HEADS)
            elif y < 0.62:
                base = made_up(r, 2, 3) + r.choice(["tech", "soft", "med", "tron", "link", "data", "ware"])
            return base + " " + r.choice(p.legal)
        if x < 0.92:
            base = r.choice([r.choice(p.wcities), r.choice(p.exonyms), r.choice(p.wcountries),
                             r.choice(p.wlast[r.choice(p.wlocs)])])
            return base + " " + r.choice(world.WORLD_ORG_HEADS)
        return self.acronym()

    def acronym(self):
        r = self.r
        return "".join(r.choice("ABCDEFGHIKLMNOPRSTUVYZÇÖÜŞİ") for _ in range(r.choice([2, 3, 3, 3, 4, 4, 5])))

    def first_any(self):
        """A first name alone, Turkish or foreign, as prose and dialogue call people."""
        r = self.r
        p = self.p
        x = r.random()
        if x < 0.65:
            return self.first()
        if x < 0.75:
            return r.choice(world.ARABIC_FIRST + world.PERSIAN_FIRST)
        return r.choice(p.wfirst[r.choice(p.wlocs)])

    def cast_name(self):
        r = self.r
        return r.choice(self.cast) if self.cast and r.random() < 0.8 else self.first_any()

    def press(self, words_ok=False):
        r = self.r
        return r.choice(world.PRESS_WORDS) if words_ok and r.random() < 0.25 else r.choice(world.PRESS)

    def club(self, sport=False):
        """A sports club; the ones named after a district or a city only in a sentence about sport."""
        r = self.r
        p = self.p
        if r.random() < 0.35:
            return r.choice(world.CLUBS + (world.CLUBS_PLACE if sport else []))
        base = r.choice(p.provinces if r.random() < 0.6 else p.districts)
        if " " in base:
            base = base.split()[0]
        return r.choice(world.CLUB_FORMS) % base

    def long_org(self):
        """An institution whose name runs over several fields joined by "ve" or commas
        ("Türkiye Odalar ve Borsalar Birliği", "Norveç Bilim ve Teknoloji Üniversitesi"),
        a faculty's department, or a firm with two fields before its legal form."""
        r = self.r
        p = self.p
        fs = r.sample(world.ORG_FIELDS, r.choice([2, 2, 2, 3]))
        mid = " ve ".join(fs) if len(fs) == 2 else "%s, %s ve %s" % tuple(fs)
        x = r.random()
        if x < 0.35:
            lead = r.choice(world.ORG_LONG_LEADS)
        elif x < 0.55:
            lead = r.choice(p.provinces) if r.random() < 0.5 else r.choice(p.wcountries)
        elif x < 0.7:
            lead = self.last() if r.random() < 0.6 else made_up(r, 2, 3)
        else:
            lead = ""
        s = " ".join(t for t in [lead, mid, r.choice(world.ORG_LONG_HEADS)] if t)
        if r.random() < 0.2:
            s = "%s Üniversitesi %s %s" % (r.choice(p.provinces + [self.last()]), r.choice(world.ORG_FIELDS),
                                          r.choice(["Fakültesi", "Enstitüsü", "Bölümü", "Anabilim Dalı"])) + \
                (" %s ve %s Bölümü" % tuple(r.sample(world.ORG_FIELDS, 2)) if r.random() < 0.5 else "")
        return s

    def en_org(self):
        r = self.r
        form = r.choice(world.EN_ORG_FORMS)
        return form % tuple(r.sample(world.EN_FIELDS, form.count("%s")))

    def new_org(self):
        r = self.r
        x = r.random()
        s = self.long_org() if x < 0.45 else self.club() if x < 0.62 else self.press() if x < 0.84 else self.en_org()
        return tr.upper(s) if self.caps and r.random() < 0.5 else s

    def nonentity(self):
        r = self.r
        x = r.random()
        if x < 0.3:
            return self.product()
        if x < 0.4 and self.en_titles:
            return r.choice(self.en_titles)  # an English menu or dialogue label
        return r.choice(self.p.nonentities[r.choice(["SOFTWARE", "SOFTWARE", "LICENCES", "LAWS", "EPONYMS"])])

    def product(self):
        """A made-up product or software name: capitalised words never seen as names, which
        must be read from their context (version, "uygulaması", "sürümü") as no entity."""
        r = self.r
        x = r.random()
        if x < 0.45:
            base = r.choice(PRODUCT_PARTS) + r.choice(PRODUCT_PARTS).lower() * (r.random() < 0.3)
            base = base if r.random() < 0.7 else base + r.choice(PRODUCT_PARTS)
        elif x < 0.8:
            base = made_up(r, 2, 3) + r.choice(["", "", "ly", "io", "ify", "Soft", "Net", "Box", "matik"])
        else:
            base = r.choice(PRODUCT_PARTS) + " " + r.choice(PRODUCT_PARTS)
        return base + r.choice(PRODUCT_TAILS)

    def case_name(self, parts, surname_from):
        r = self.r
        x = r.random()
        if self.caps or x < 0.10:
            return " ".join(tr.upper(p) for p in parts)
        if x < 0.24:
            return " ".join(p if i < surname_from else tr.upper(p) for i, p in enumerate(parts))
        return " ".join(parts)

    def person(self, plain_first_ok=True):
        r = self.r
        if r.random() < 0.25:
            s = self.world_person()
            return tr.upper(s) if self.caps or r.random() < 0.04 else s
        x = r.random()
        if x < 0.08:
            parts = [self.first(), self.first(), self.last(True)]
            return self.case_name(parts, 2)
        if x < 0.13:
            parts = [self.first(), self.last(), self.last(True)]
            return self.case_name(parts, 1)
        if x < 0.21:
            f = self.first()
            return f[0] + ". " + self.case_name([self.last()], 0)
        if x < 0.25:
            return self.case_name([self.last()], 0)
        if x < 0.29 and plain_first_ok:
            return self.case_name([self.first()], 1)
        return self.case_name([self.first(), self.last(True)], 1)

    def role(self):
        r = self.r
        w = r.choice(self.p.roles)
        if (self.caps and r.random() < 0.5) or r.random() < 0.05:
            return tr.upper(w)
        # inside a sentence roles are mostly lower case ("sürücü A. Kaya", "hasta ...")
        return tr.lower(w) if r.random() < 0.15 else w

    def titled(self):
        """(prefix, name, postfix): titles, roles and forms of address stay outside the entity."""
        r = self.r
        name = self.person(False)
        if self.prose and r.random() < 0.15:
            return ("", self.cast_name() if r.random() < 0.7 else name, " " + r.choice(world.ADDRESS_AFTER))
        x = r.random()
        if x < 0.22:
            return ("", self.case_name([self.first()], 1) if r.random() < 0.6 else name,
                    r.choice([" Bey", " Hanım", " Bey", " Hanım", " Beyefendi", " Hanımefendi"]))
        if x < 0.5:
            p = r.choice(HONORIFICS)
            return (tr.upper(p) if self.caps and r.random() < 0.5 else p, name, "")
        if x < 0.9:
            # "Genel Müdür Ahmet Yılmaz", "Başhekim Dr. Ayşe Kaya", "Sayın Savcı ..."
            p = self.role() + " "
            y = r.random()
            if y < 0.3:
                p += r.choice(HONORIFICS[1:8])
            elif y < 0.4:
                p = "Sayın " + p
            elif y < 0.5:
                p = self.role() + " " + p
            return (p, name, "")
        sep = r.choice([", ", " (", " - ", " / "])
        return ("", name, sep + self.role() + (")" if sep == " (" else ""))

    def company(self):
        r = self.r
        p = self.p
        if self.firms and r.random() < 0.5:
            return self.firm_name()
        x = r.random()
        sfx = r.choice(["A.Ş.", "Ltd. Şti.", "A.Ş.", "Ltd. Şti.", "Tic. Ltd. Şti.",
                        "San. ve Tic. A.Ş.", "Sanayi ve Ticaret A.Ş.", "Anonim Şirketi",
                        "Limited Şirketi", "Tic. A.Ş."])
        base = self.last() if r.random() < 0.7 else made_up(r, 2, 3)
        if x < 0.15:
            base += "oğlu"
        elif x < 0.25:
            base += " " + self.last()
        field = r.choice(p.fields) if r.random() < 0.75 else ""
        s = " ".join(t for t in [base, field, sfx] if t)
        return tr.upper(s) if (self.caps or r.random() < 0.12) else s

    def firm_name(self):
        """A firm named the way trade registers are full of: a surname, a made-up word or a
        region, one to three sectors joined by "ve" or commas, a trade tail and the legal form
        ("Kaya Lojistik ve Depolama San. Tic. Ltd. Şti."), or a partnership of a profession."""
        r = self.r
        if r.random() < 0.2:
            form = r.choice(world.PRACTICE_FORMS)
            s = form % tuple(self.last() for _ in range(form.count("%s")))
        else:
            x = r.random()
            base = self.last() if x < 0.55 else made_up(r, 2, 3) if x < 0.8 else r.choice(
                self.p.provinces + world.FIRM_LEADS)
            secs = r.sample(world.SECTORS, r.choice([1, 2, 2, 2, 3]))
            mid = " ve ".join(secs) if len(secs) < 3 else "%s, %s ve %s" % tuple(secs)
            tail = r.choice(world.TRADE_TAILS) if r.random() < 0.5 else ""
            s = " ".join(t for t in [base, mid, tail, r.choice(world.FIRM_FORMS)] if t)
        return tr.upper(s) if (self.caps or r.random() < 0.12) else s

    def contact_line(self):
        """A contact line, a signature block, names with their e-mails or a copyright line, as
        letters, e-mails and front matter hold them: the parts joined by symbols the vocabulary
        does not hold, or by line feeds; symbols, titles and values stay outside every span."""
        r = self.r
        person = (self.person(False) if r.random() < 0.75 else self.world_person(), "PER")
        role = (r.choice(ROLES + world.EN_ROLES), None)
        org = (self.company() if r.random() < 0.5 else self.org(), "ORG")
        place = (self.place("IL") if r.random() < 0.5 else self.world_place(), "LOC")
        x = r.random()
        if x < 0.45:
            parts = [person] + [role] * (r.random() < 0.7) + [org] + [place] * (r.random() < 0.5)
            sep = r.choice(world.EDGE_SYMBOLS + [", ", " - "])
            out = [(r.choice(["• ", "· ", "▪ ", "- "]), None)] if r.random() < 0.2 else []
            for i, piece in enumerate(parts):
                out += [(sep, None)] * (i > 0) + [piece]
            if r.random() < 0.4:
                out.append((sep + r.choice(["Tel: " + self.filler("TEL"), self.filler("EPOSTA")]), None))
            return out
        if x < 0.8:
            out = [(r.choice(["", "Saygılarımla,\n", "Saygılarımızla,\n", "Best regards,\n", "Kind regards,\n"]), None),
                   person, ("\n", None)]
            out += [role, ("\n", None)] * (r.random() < 0.8) + [org]
            if r.random() < 0.6:
                out += [("\n", None), place]
                if r.random() < 0.4:
                    out += [(r.choice([", ", " · ", " / "]), None), (self.place("ULKE"), "LOC")]
            if r.random() < 0.5:
                out.append(("\nTel: %s%s" % (self.filler("TEL"), r.choice(world.EDGE_SYMBOLS) + self.filler("EPOSTA")
                                                if r.random() < 0.5 else ""), None))
            return out
        if x < 0.9:
            out = []
            for i in range(r.randint(1, 3)):
                out += [(", ", None)] * (i > 0) + [(self.person(False), "PER"), (" <%s>" % self.filler("EPOSTA"), None)]
            return out
        return [("© " + (self.filler("YIL") + " " if r.random() < 0.6 else ""), None),
                org if r.random() < 0.6 else person,
                (r.choice(["", ". Tüm hakları saklıdır.", ". All rights reserved."]), None)]

    def word_org(self):
        """A body named by ordinary words before its head noun ("Kişisel Verileri Koruma Kurumu",
        "Devlet Planlama Teşkilatı"): every capitalised word before the head belongs to it,
        while the same words without a head (a heading) stay outside."""
        r = self.r
        ws = [tr.title(w) for w in r.sample(self.p.head_words, r.choice([1, 2, 2, 3, 3, 4]))]
        if r.random() < 0.4:
            ws[0] = r.choice(world.ORG_WORD_LEADS)
        if len(ws) > 2 and r.random() < 0.3:
            ws.insert(len(ws) - 1, "ve")
        s = " ".join(ws + [r.choice(world.ORG_WORD_HEADS)])
        return tr.upper(s) if self.caps and r.random() < 0.5 else s

    def org(self):
        r = self.r
        p = self.p
        if self.prose and r.random() < 0.14:
            return self.new_org()
        if self.firms and r.random() < 0.12:
            return self.word_org()
        if r.random() < 0.25:
            s = self.world_org()
            return tr.upper(s) if (self.caps and r.random() < 0.5) else s
        x = r.random()
        il = r.choice(p.provinces)
        ilce = r.choice(p.districts)
        if x < 0.32:
            s = self.company()
        elif x < 0.42:
            s = r.choice(p.banks)
            if r.random() < 0.3:
                s += " " + ilce + " Şubesi"
        elif x < 0.55:
            s = r.choice(p.inst)
        elif x < 0.64:
            s = r.choice(["%s Büyükşehir Belediyesi" % il, "%s Belediyesi" % ilce,
                          "%s Belediye Başkanlığı" % ilce, "%s Valiliği" % il,
                          "%s Kaymakamlığı" % ilce, "%s İl Sağlık Müdürlüğü" % il,
                          "%s Vergi Dairesi Müdürlüğü" % ilce, "%s Tapu Müdürlüğü" % ilce,
                          "%s İl Milli Eğitim Müdürlüğü" % il, "%s Barosu" % il,
                          "%s Ticaret Odası" % il, "%s SGK İl Müdürlüğü" % il])
        elif x < 0.72:
            s = r.choice(["%s Üniversitesi" % il, "%s Teknik Üniversitesi" % il,
                          "%s Üniversitesi Tıp Fakültesi" % il, "%s Üniversitesi" % self.last(),
                          "%s Anadolu Lisesi" % ilce, "%s İlkokulu" % self.last()])
        elif x < 0.82:
            s = r.choice(["%s Şehir Hastanesi" % il, "%s Devlet Hastanesi" % ilce,
                          "%s Eğitim ve Araştırma Hastanesi" % il, "Özel %s Hastanesi" % self.last(),
                          "%s Tıp Merkezi" % self.last(), "%s Aile Sağlığı Merkezi" % ilce,
                          "%s Üniversitesi Hastanesi" % il])
        elif x < 0.95:
            n = r.randint(1, 25)
            s = "%s %d. %s" % (il if r.random() < 0.8 else ilce, n, r.choice(COURTS))
            if r.random() < 0.25:
                s = r.choice(["%s Cumhuriyet Başsavcılığı" % il, "%s Bölge Adliye Mahkemesi" % il,
                              "%s Adliyesi" % il])
        else:
            s = r.choice(["%s Derneği" % made_up(r, 2, 3), "%s Vakfı" % self.last(),
                          "Türkiye %s Federasyonu" % r.choice(SPORTS),
                          "%s %s" % (r.choice(p.countries + p.foreign), r.choice(["Büyükelçiliği", "Başkonsolosluğu", "Konsolosluğu"])),
                          "%s Spor Kulübü" % il, "%s Kooperatifi" % ilce])
        return tr.upper(s) if (self.caps and r.random() < 0.7) else s

    def official(self):
        """Courts, prosecutors, enforcement offices, municipalities, ministries: the
        bodies whose names head official letters, mostly in capitals."""
        r = self.r
        p = self.p
        il = r.choice(p.provinces)
        ilce = r.choice(p.districts)
        x = r.random()
        n = r.randint(1, 32)
        if x < 0.35:
            house = il
            if il in COURTHOUSES and r.random() < 0.6:
                house = il + " " + r.choice(COURTHOUSES[il])
            elif r.random() < 0.2:
                house = ilce
            return "%s %s%s" % (house, "%d. " % n if r.random() < 0.75 else "", r.choice(COURTS + COURTS_EXTRA))
        if x < 0.5:
            return r.choice(["%s Cumhuriyet Başsavcılığı" % il, "%s Cumhuriyet Başsavcılığı" % ilce,
                             "%s Bölge Adliye Mahkemesi %d. Hukuk Dairesi" % (il, n),
                             "Yargıtay %d. Hukuk Dairesi" % n, "Yargıtay %d. Ceza Dairesi" % n,
                             "%s %d. Noterliği" % (ilce, n), "%s Adli Tıp Şube Müdürlüğü" % il])
        if x < 0.62:
            return "%s %d. İcra Dairesi" % (il if r.random() < 0.7 else ilce, n)
        if x < 0.78:
            return r.choice(["%s Belediye Başkanlığı" % ilce, "%s Büyükşehir Belediye Başkanlığı" % il,
                             "%s Belediyesi" % ilce, "%s Valiliği" % il, "%s Kaymakamlığı" % ilce,
                             "%s Valiliği İl Göç İdaresi Müdürlüğü" % il, "%s İlçe Emniyet Müdürlüğü" % ilce,
                             "%s İl Sağlık Müdürlüğü" % il, "%s Vergi Dairesi Müdürlüğü" % ilce,
                             "%s İlçe Milli Eğitim Müdürlüğü" % ilce, "%s Nüfus Müdürlüğü" % ilce])
        return r.choice(p.inst)

    def address(self):
        """A postal address as pieces. Only the neighbourhood, district and province are
        entities: the street, house and flat numbers and the postcode stay outside, so that
        "No: 12 Ataşehir/İSTANBUL" keeps its number out of the district."""
        r = self.r
        p = self.p
        out = []
        if r.random() < 0.9:
            out += [(self.place("MAH"), "LOC"), (r.choice([" ", " ", ", "]), None)]
        x = r.random()
        if x < 0.35:
            street = r.choice(p.streets)
            for full, short in (("Sokak", ["Sok.", "Sk."]), ("Caddesi", ["Cad.", "Cd."]), ("Bulvarı", ["Blv."])):
                if street.endswith(full) and r.random() < 0.5:
                    street = street[: -len(full)] + r.choice(short)
        elif x < 0.6:
            n = r.randint(1, 3999)
            street = r.choice(["%d. Sokak" % n, "%d Sokak" % n, "%d. Sok." % n, "%d Sk." % n, "%d/%d Sokak" % (n, r.randint(1, 9))])
        else:
            base = (r.choice(STREET_NAMES) if r.random() < 0.5 else
                    self.first() + " " + self.last() if r.random() < 0.4 else tr.title(r.choice(p.words)))
            street = base + " " + r.choice(STREET_TYPES)
        if r.random() < 0.12:
            street += " " + tr.title(r.choice(p.words)) + r.choice([" Apt.", " Apartmanı", " Sitesi", " Sitesi %s Blok" % r.choice("ABCDE")])
        num = str(r.randint(1, 250))
        y = r.random()
        if y < 0.25:
            num += "/%d" % r.randint(1, 40)
        elif y < 0.32:
            num += r.choice(["-A", "A", "-B", "B"])
        no = r.choice(["No: ", "No: ", "No:", "No : ", "No.", "No ", "NO: ", "Numara: ", "Kapı No: "]) + num
        flat = ""
        if r.random() < 0.4:
            k, d = r.randint(1, 12), r.randint(1, 40)
            flat = " " + r.choice(["Daire: %d" % d, "D: %d" % d, "D.%d" % d, "Daire %d" % d, "Kat: %d Daire: %d" % (k, d),
                                   "K: %d D: %d" % (k, d), "Kat %d" % k, "İç Kapı No: %d" % d, "K.%d D.%d" % (k, d)])
        post = "%02d%03d" % (r.randint(1, 81), r.randint(0, 999)) if r.random() < 0.3 else ""
        out.append((street + r.choice([" ", " ", ", "]) + no + flat + r.choice([" ", " ", " ", ", ", " - "]), None))
        if post and r.random() < 0.7:
            out.append((post + " ", None))
            post = ""
        il = self.place("IL")
        if not il.isupper() and r.random() < 0.45:
            il = tr.upper(il)
        z = r.random()
        if z < 0.8:
            out += [(self.place("ILCE"), "LOC"), (r.choice(["/", "/", " / ", " - ", ", ", " "]), None)]
        if post:
            out.append((post + " ", None))
        out.append((il, "LOC"))
        if r.random() < 0.08:
            out += [(r.choice([" / ", ", ", " "]), None), (r.choice(["Türkiye", "TÜRKİYE"]), "LOC")]
        if self.caps:
            out = [(tr.upper(t), ty) for t, ty in out]
        return out

    def caps_person(self):
        keep, self.caps = self.caps, True
        s = self.person()
        self.caps = keep
        return s

    def place(self, kind=None):
        r = self.r
        p = self.p
        kind = kind or r.choice(["IL", "IL", "ILCE", "MAH", "ULKE", "FOREIGN", "WULKE", "WCITY", "WCITY",
                                 "REGION", "NATURE"])
        if kind in ("WULKE", "WCITY", "REGION", "NATURE"):
            s = self.world_place(kind)
        elif kind == "IL":
            s = r.choice(p.provinces)
        elif kind == "ILCE":
            s = r.choice(p.districts)
        elif kind == "MAH":
            s = r.choice(p.nbhd) + r.choice([" Mahallesi", " Mahallesi", " Mah.", " Köyü"])
        elif kind == "ULKE":
            s = r.choice(p.countries + ["Türkiye", "Türkiye", "Almanya", "Azerbaycan"])
        else:
            s = r.choice(p.foreign)
        x = r.random()
        return tr.upper(s) if (self.caps or x < 0.1) else s

    # --- fillers --------------------------------------------------------
    def filler(self, name):
        r = self.r
        if name == "TARIH":
            d, m, y = r.randint(1, 28), r.randint(1, 12), r.randint(1995, 2025)
            months = ["Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos",
                      "Eylül", "Ekim", "Kasım", "Aralık"]
            return r.choice(["%02d.%02d.%d" % (d, m, y), "%d %s %d" % (d, months[m - 1], y),
                             "%02d/%02d/%d" % (d, m, y)])
        if name == "NO":
            return str(r.randint(1, 99999)) if r.random() < 0.8 else str(r.randint(10**10, 10**11 - 1))
        if name == "TUTAR":
            return "{:,}".format(r.randint(100, 2000000)).replace(",", ".") + r.choice([",00 TL", " TL", " ₺", ",50 TL", " Euro"])
        if name == "EPOSTA":
            u = re.sub(r"[^a-z]", "", tr.lower(self.first()).translate(str.maketrans("çğıöşü", "cgiosu")))
            return "%s%s@%s" % (u or "info", r.choice(["", ".", "_"]) + str(r.randint(1, 99)) if r.random() < 0.4 else "",
                                r.choice(["gmail.com", "hotmail.com", "firma.com.tr", "outlook.com", "yandex.com"]))
        if name == "TEL":
            return "0%d %03d %02d %02d" % (r.choice([532, 533, 542, 505, 555, 212, 216, 312]), r.randint(0, 999), r.randint(0, 99), r.randint(0, 99))
        if name == "KELIME":
            return r.choice(AMBIGUOUS) if r.random() < 0.4 else tr.title(r.choice(self.p.words))
        if name == "R":
            return self.role()
        if name == "BASLIK":
            return self.heading()
        if name == "SW":
            return self.nonentity()
        if name == "RL":
            return r.choice(ROLE_PHRASES)
        if name == "CW":
            w = r.choice(CAP_WORDS)
            x = r.random()
            if x < 0.35:
                return w + "'" + tr.suffix(w, r.choice(["gen", "acc", "dat", "loc", "abl"]))
            if x < 0.55:
                return w + tr.suffix(w, r.choice(["gen", "acc", "dat", "loc", "abl"]))
            return w
        if name == "DIL":
            return r.choice(world.LANGUAGES)
        if name == "KL":
            return r.choice(self.p.words)
        if name in ("DEF", "DEFB"):
            w = r.choice(DEFINED)
            if name == "DEFB":
                return tr.upper(w) if r.random() < 0.1 else w
            x = r.random()
            if x < 0.45:
                return w + "'" + tr.suffix(w, r.choice(["gen", "acc", "dat", "loc", "abl", "gen"]))
            return tr.upper(w) if x < 0.55 else w
        if name == "YIL":
            return str(r.randint(1890, 2025))
        if name == "ESAS":
            return "%d/%d Esas" % (r.randint(2010, 2025), r.randint(1, 999))
        raise KeyError(name)

    # --- lines without entities -----------------------------------------
    def heading(self):
        r = self.r
        ws = [r.choice(self.p.head_words) for _ in range(r.randint(1, 4))]
        if r.random() < 0.3:
            ws[0] = r.choice(AMBIGUOUS + self.p.labels + self.p.roles)
        x = r.random()
        if x < 0.45:
            return " ".join(tr.title(w) for w in ws)
        if x < 0.75:
            return tr.upper(" ".join(ws))
        return " ".join(w if i else tr.title(w) for i, w in enumerate(ws))

    def value(self):
        r = self.r
        x = r.random()
        if x < 0.25:
            return self.filler(r.choice(["TUTAR", "TUTAR", "TARIH", "NO", "ESAS", "TEL"]))
        if x < 0.4:
            return r.choice(VALUES)
        if x < 0.55:
            return "%02d:%02d" % (r.randint(8, 18), r.choice([0, 15, 30, 45])) if r.random() < 0.3 else \
                "%%%d" % r.randint(1, 40) if r.random() < 0.5 else "%d gün" % r.randint(1, 90)
        ws = [r.choice(self.p.head_words) for _ in range(r.randint(1, 6))]
        if r.random() < 0.5:
            ws[0] = tr.title(ws[0])
        return " ".join(ws) + (r.choice(["", "", "."]))

    def neg_line(self):
        """A line with no entity in it: form fields, headings, numbered clauses, sentences
        that start with a capitalised ordinary word or role word."""
        r = self.r
        x = r.random()
        lab = r.choice(self.p.labels)
        if x < 0.35:
            if r.random() < 0.25:
                lab = tr.upper(lab)
            out = lab + r.choice([": ", " : ", ":", " :", " - ", ": "]) + self.value()
            if r.random() < 0.2:
                out += r.choice(["   ", "  ", " "]) + r.choice(self.p.labels) + ": " + self.value()
            return out
        if x < 0.55:
            return self.heading() + r.choice(["", "", ":", " :"])
        if x < 0.7:
            num = r.choice(["%d. " % r.randint(1, 20), "%d.%d. " % (r.randint(1, 9), r.randint(1, 9)),
                            "MADDE %d - " % r.randint(1, 30), "Madde %d: " % r.randint(1, 30),
                            "%s) " % r.choice("abcçdefg"), "%s. " % r.choice(["I", "II", "III", "IV", "V", "VI"]),
                            "(%d) " % r.randint(1, 9), "- ", "• "])
            return num + (self.heading() if r.random() < 0.5 else self.value())
        if x < 0.85:
            w = r.choice([lab, r.choice(self.p.roles), r.choice(AMBIGUOUS), tr.title(r.choice(self.p.head_words))])
            rest = " ".join(r.choice(self.p.head_words) for _ in range(r.randint(2, 8)))
            return w + " " + rest + r.choice([".", ".", ":", ""])
        if x < 0.93:
            return "%s: %s" % (r.choice(self.p.roles), r.choice(VALUES + ["..........", "(imza)", "İmza", "Kaşe / İmza"]))
        return r.choice(["T.C.", "T.C.", "SAYIN", "İLGİLİ MAKAMA", "EK:", "EKLER:", "Sayfa %d / %d" % (r.randint(1, 5), r.randint(5, 9)),
                         "İmza", "İmza:", "Kaşe - İmza", "Tarih: ....../....../20...", "ONAY", "OLUR"])

    # --- rendering ------------------------------------------------------
    def render(self, template):
        """Returns (pieces) list of (text, type-or-None)."""
        pieces = []
        pos = 0
        for m in re.finditer(r"\{(\w+)(?:'(\w+))?\}", template):
            pieces.append((template[pos:m.start()], None))
            slot, case = m.group(1), m.group(2)
            pre, post = "", ""
            if slot == "P":
                ent, typ = self.person(), "PER"
                if self.r.random() < 0.15:
                    pre, ent, post = self.titled()
            elif slot == "PT":
                pre, ent, post = self.titled()
                typ = "PER"
            elif slot == "PC":
                ent, typ = self.caps_person(), "PER"
            elif slot == "O":
                ent, typ = self.org(), "ORG"
            elif slot == "OC":
                ent, typ = tr.upper(self.official()) if self.r.random() < 0.85 else self.official(), "ORG"
            elif slot == "OF":
                ent, typ = self.official(), "ORG"
            elif slot in ("L", "IL", "ILCE", "MAH", "ULKE"):
                ent, typ = self.place(None if slot == "L" else slot), "LOC"
            elif slot == "PW":
                ent, typ = self.world_person(), "PER"
            elif slot == "F":
                ent, typ = self.cast_name(), "PER"
            elif slot == "FA":
                ent, typ = self.cast_name(), "PER"
                post = " " + self.r.choice(world.ADDRESS_AFTER)
            elif slot == "K":
                ent, typ = self.club(True), "ORG"
            elif slot in ("GZ", "GZG"):
                ent, typ = self.press(slot == "GZG"), "ORG"
            elif slot == "OL":
                ent, typ = self.long_org(), "ORG"
            elif slot == "OE":
                ent, typ = self.en_org(), "ORG"
            elif slot == "OW":
                ent, typ = self.world_org(), "ORG"
            elif slot == "LW":
                ent, typ = self.world_place(), "LOC"
            elif slot == "LN":
                ent, typ = self.world_place("NATURE"), "LOC"
            elif slot == "OA":
                # a name and its acronym in brackets: two organisations
                ent, typ = self.org() if self.r.random() < 0.5 else self.world_org(), "ORG"
                words = [w for w in ent.split() if w[:1].isupper() and w not in ("ve", "A.Ş.")]
                acr = "".join(tr.upper(w[0]) for w in words) if 2 <= len(words) <= 6 else self.acronym()
                pieces += [(pre, None), (ent, typ), (" (", None), (acr, "ORG")]
                ent, typ, pre, post = None, None, "", ")"
            elif slot == "ADR":
                pieces += [(pre, None)] + self.address()
                ent, typ = None, None
            elif slot == "PL":
                # a list of persons: "A, B, C ve D" (or with commas only)
                n = self.r.randint(2, 5)
                for i in range(n):
                    if i:
                        pieces.append((" ve " if i == n - 1 and self.r.random() < 0.6 else ", ", None))
                    pieces.append((self.person(), "PER"))
                ent, typ = None, None
            else:
                w = self.filler(slot)
                # a suffixed filler ("{SW'loc}": Excel'de) stays outside every entity
                pieces.append((w + ("'" + tr.suffix(w.split()[-1], case) if case and w else ""), None))
                pos = m.end()
                continue
            pieces.append((pre, None))
            if ent is None:
                pieces.append((post, None))
                pos = m.end()
                continue
            pieces.append((ent, typ))
            if case:
                base = (ent + post) if post else ent
                sx = tr.suffix(base.split()[-1], case)
                if base.isupper():
                    sx = tr.upper(sx)
                post += "'" + sx
            pieces.append((post, None))
            pos = m.end()
        pieces.append((template[pos:], None))
        return pieces

    def entity_piece(self, kind=None):
        r = self.r
        if kind is None:
            x = r.random()
            kind = "PER" if x < 0.45 else "ORG" if x < 0.75 else "LOC"
        if kind == "PER":
            t = "PER"
            if r.random() < 0.3:
                pre, ent, post = self.titled()
                return [(pre, None), (ent, t), (post, None)]
            ent = self.person()
        elif kind == "ORG":
            t, ent = "ORG", self.org()
            # news agencies and international bodies in capitals ("AA", "UNICEF") as sources
            if not self.held and r.random() < 0.12:
                ent = self.acronym() if r.random() < 0.5 else r.choice(self.p.intl)
        else:
            t, ent = "LOC", self.place()
        out = [(ent, t)]
        if r.random() < 0.5:
            c = r.choice(["gen", "acc", "dat", "loc", "abl", "ins", "gen", "dat"])
            sx = tr.suffix(ent.split()[-1], c)
            out.append(("'" + (tr.upper(sx) if ent.isupper() else sx), None))
        return out

    def entity_list(self):
        """Two to four entities in a row, split by commas and a last "ve", "ile" or "veya"
        ("Ali Kaya, Bursa ve UNICEF"): each one is its own span, the separators stay outside."""
        r = self.r
        n = r.choice([2, 2, 3, 3, 4])
        kind = r.choice(["PER", "ORG", "LOC"]) if r.random() < 0.5 else None
        out = []
        seps = [", ", ", ", "; ", " / "] + [" · ", " | "] * self.prose + world.EDGE_SYMBOLS * self.firms
        for i in range(n):
            if i:
                last = i == n - 1 and r.random() < 0.7
                out.append((" %s " % r.choice(["ve", "ve", "ile", "veya"]) if last else r.choice(seps), None))
            out += self.entity_piece(kind)
        return out

    def cap_word(self):
        """A capitalised word that is no entity, right after a name ("... Kaya Mart ayında")."""
        r = self.r
        x = r.random()
        if x < 0.45:
            return r.choice(CAP_WORDS)
        if x < 0.7:
            return self.nonentity()
        return tr.title(r.choice(self.p.words))


FRAMES_TRAIN = [
    "{E} notuna göre, {C}", "{E} tarafından bildirildiğine göre {C}", "{C} ({E})",
    "{E} şunu belirtti: {C}", "{C} Bu konuda {E} bilgilendirildi.", "{E} ile ilgili not: {C}",
    "{E} adına: {C}", "{C} İletişim: {E}", "{E} - {C}", "Sayın yetkili, {C} {E}",
    "{E} muhabirinin aktardığına göre {C}", "{C} (Kaynak: {E})", "{C} {E} da bu görüşte.",
    "{E} verilerine göre {C}", "{E} kaynaklarına göre, {C}", "{C} Haber: {E}",
]
FRAMES_HELDOUT = ["{E} açıklamasında şöyle dedi: {C}", "{C} Hazırlayan: {E}", "{E} için hatırlatma: {C}"]


def lower_first(s):
    if len(s) > 1 and s[0].isupper() and s[1].islower():
        return tr.lower(s[0]) + s[1:]
    return s


def carrier_example(g, sent, frames, gaz):
    r = g.r
    x = r.random()
    if x < 0.35:
        pieces = [(sent, None)]
    elif x < 0.65:
        f = r.choice(frames)
        pieces = []
        pos = 0
        for m in re.finditer(r"\{(E|C)\}", f):
            pieces.append((f[pos:m.start()], None))
            if m.group(1) == "E":
                pieces += g.entity_piece()
            else:
                pieces.append((lower_first(sent) if m.start() > 0 else sent, None))
            pos = m.end()
        pieces.append((f[pos:], None))
    else:
        words = sent.split(" ")
        # The kinds below are drawn on the training side only: the held-out documents stay
        # byte for byte those that earlier models were scored on, so the scores compare.
        z = 1.0 if g.held else r.random()
        if z < 0.07:
            # a relation noun or a form of address opens the sentence before the name
            pre = r.choice(KIN_NOUNS) + " " if r.random() < 0.6 else r.choice(FOREIGN_TITLES)
            name = g.world_person() if r.random() < 0.5 else g.person(False)
            return [(pre, None), (name, "PER"), (r.choice([" ", ", ", " "]) + lower_first(sent), None)]
        if g.prose and 0.28 <= z < 0.34 and len(words) > 2:
            # a capitalised word opens the sentence right before the name ("Çünkü Joost",
            # "Sofrada Bozdağ", "Evimiz Cumhuriyet Mahallesi'ndeydi"): it stays outside
            ent = [(g.cast_name(), "PER")] if r.random() < 0.5 else g.entity_piece()
            return [(words[0] + " ", None)] + ent + [(" " + " ".join(words[1:]), None)]
        if g.prose and 0.34 <= z < 0.42:
            # a line of dialogue and its speaker, called by the first name
            name = g.cast_name()
            y = r.random()
            if y < 0.45:
                return [("— " + sent.rstrip(".!?") + r.choice([", ", ", ", "! "]) + r.choice(world.SPEECH) + " ", None),
                        (name, "PER"), (r.choice([".", ".", ",", " ve sustu."]), None)]
            if y < 0.75:
                return [(r.choice(["", "— "]), None), (name, "PER"), (r.choice([", ", " ", "! ", ", "]) + lower_first(sent), None)]
            return [("— " + sent.rstrip(".!?") + r.choice([", ", " "]), None), (name, "PER"), ("!" if r.random() < 0.5 else ".", None)]
        k = r.randint(1, max(1, len(words) - 1))
        # Often joined by a conjunction or a comma after an ordinary word ("fiyatları ve
        # Anadolu Lojistik"): the word before the name is never part of it.
        y = r.random()
        if y < 0.2:
            before, after = " " + r.choice(COORD) + " ", " "
        elif y < 0.3:
            before, after = " ", " " + r.choice(COORD) + " "
        elif y < 0.38:
            before, after = ", ", " "
        else:
            before, after = " ", " "
        ent = g.entity_list() if z < 0.2 else g.entity_piece()
        if 0.2 <= z < 0.28:
            ent.append((" " + g.cap_word(), None))
        pieces = [(" ".join(words[:k]) + before, None)] + ent + [(after + " ".join(words[k:]), None)]
    return pieces


COORD = ["ve", "ve", "ve", "ile", "veya", "ya da", "hem", "ile birlikte", "ayrıca", "yani", "özellikle",
         "başta", "dahil", "ise", "de", "da", "ki", "gibi", "için", "adına"]


def assemble(pieces):
    text = ""
    ents = []
    for t, typ in pieces:
        if typ:
            ents.append([len(text), len(text) + len(t), typ])
        text += t
    return text, ents


def gazetteer_match(text, ents, gaz):
    """Distant supervision: known place names already present in carrier text."""
    taken = [(s, e) for s, e, _ in ents]
    for m in re.finditer(r"(?<![\w'])([A-ZÇĞİÖŞÜ][a-zçğıöşü]+)(?=[\s'.,;:]|$)", text):
        if m.start() == 0 or m.group(1) not in gaz:
            continue
        if any(not (m.end() <= s or m.start() >= e) for s, e in taken):
            continue
        ents.append([m.start(), m.end(), "LOC"])
    ents.sort()
    return ents


AMBIGUOUS_PLACES = {"Batman", "Ordu", "Kars", "Bar", "Rize", "Muş", "Van", "Sinop", "Mersin", "Bolu",
                    "Tokat", "Artvin", "Merkez", "Kale", "Gölbaşı", "Yeni", "Pazar", "Saray", "Ulus"}


def wrap(text, r):
    """Replaces blanks by line feeds like PDF text extraction; offsets stay valid."""
    width = r.randint(55, 110)
    out = list(text)
    col = 0
    last_space = -1
    for i, c in enumerate(out):
        if c == "\n":
            col = 0
            last_space = -1
            continue
        if c == " ":
            last_space = i
        col += 1
        if col > width and last_space >= 0:
            out[last_space] = "\n"
            col = i - last_space
            last_space = -1
    return "".join(out)


def load_templates(path):
    out = []
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        m = re.match(r"\[(\w+)\] (.*)", line)
        # "\n" in a template stands for a line feed (headers of several lines).
        out.append((m.group(1), m.group(2).replace("\\n", "\n")))
    return out


def make_sentence(g, templates, carriers, frames, neg, gaz):
    r = g.r
    g.caps = r.random() < 0.08
    x = r.random()
    if g.firms and r.random() < 0.04:
        pieces = g.contact_line()
    elif x < 0.45:
        pieces = g.render(r.choice(templates)[1])
    elif x < 0.82:
        pieces = carrier_example(g, r.choice(carriers), frames, gaz)
    else:
        y = r.random()
        s = r.choice(neg) if y < 0.2 else g.neg_line() if y < 0.5 else r.choice(g.clean) if y < 0.8 else \
            r.choice(g.english if r.random() < 0.75 else g.en_titles) if y < 0.9 and g.english else " ".join(tr.title(w) for w in r.sample(g.p.words, r.randint(2, 4)))
        pieces = [(s, None)]
    text, ents = assemble(pieces)
    if x >= 0.45:
        ents = gazetteer_match(text, ents, gaz)
    if g.caps and r.random() < 0.5:
        up = tr.upper(text)
        if len(up) == len(text):
            text = up
    return text, ents


PARTY_ROLES = ["DAVACI", "DAVALI", "DAVACILAR", "DAVALILAR", "VEKİLİ", "VEKİLLERİ", "DAVACI VEKİLİ",
               "DAVALI VEKİLİ", "ALACAKLI", "BORÇLU", "ALACAKLI VEKİLİ", "SANIK", "MÜŞTEKİ", "KATILAN",
               "ŞÜPHELİ", "MÜDAHİL", "İHTAR EDEN", "MUHATAP", "TALEP EDEN", "KARŞI TARAF",
               "İTİRAZ EDEN", "MÜŞTEKİ VEKİLİ", "HAKİM", "KATİP", "ZABIT KATİBİ", "C. SAVCISI", "ÜYE",
               "BAŞKAN", "BİLİRKİŞİ", "TANIK", "MİRASÇI", "KEFİL", "MÜTERCİM"]


def header_block(g, caps):
    r = g.r
    keep, g.caps = g.caps, caps
    pieces = []
    if r.random() < 0.6:
        pieces.append(("T.C.\n" if r.random() < 0.7 else "T.C. ", None))
    body = g.official()
    body = tr.upper(body) if r.random() < 0.85 else body
    pieces.append((body, "ORG"))
    tail = r.choice(["", "", "\n", "'NE", "'NE", " SAYIN HAKİMLİĞİ'NE", " HAKİMLİĞİ'NE", " BAŞKANLIĞI'NA"])
    if tail == "'NE":
        # the names end in a possessive (Mahkemesi, Müdürlüğü): dative with the buffer n
        tail = "'N" + ("A" if tr.suffix(body.split()[-1], "dat")[-1] == "a" else "E")
    pieces.append((tail + "\n", None))
    if r.random() < 0.4:
        pieces.append((r.choice(["DOSYA NO : ", "ESAS NO : ", "Dosya No: ", "KARAR NO : "]) + g.filler("ESAS") + "\n", None))
    for _ in range(r.randint(1, 5)):
        role = r.choice(PARTY_ROLES)
        sep = r.choice([" : ", ": ", "\t: ", " :", "  : "]).replace("\t", "    ")
        pieces.append((role + sep, None))
        y = r.random()
        if "VEKİL" in role or y < 0.1:
            pre = r.choice(["Av. ", "AV. ", "Av. ", "Avukat "])
            pieces += [(pre, None), (g.caps_person() if r.random() < 0.5 else g.person(False), "PER")]
            if r.random() < 0.3:
                pieces += [(", " + r.choice(["Av. ", "AV. "]), None), (g.caps_person(), "PER")]
        elif y < 0.35 and role in ("DAVALI", "BORÇLU", "ALACAKLI", "MUHATAP", "KARŞI TARAF", "DAVALILAR"):
            o = g.company() if r.random() < 0.6 else g.official()
            pieces.append((tr.upper(o) if r.random() < 0.7 else o, "ORG"))
        else:
            pieces.append((g.caps_person() if r.random() < 0.7 else g.person(False), "PER"))
        z = r.random()
        if z < 0.3:
            pieces += [(r.choice([" - ", ", ", " "]), None), (g.place("ILCE"), "LOC"), ("/", None), (g.place("IL"), "LOC")]
        elif z < 0.4:
            pieces += [(r.choice([" - ", ", ", " "]), None)] + g.address()
        elif z < 0.55:
            pieces.append((" (T.C. Kimlik No: %d)" % r.randint(10**10, 10**11 - 1), None))
        pieces.append(("\n", None))
    g.caps = keep
    text_pieces = pieces
    # the block ends in a line feed; make_doc adds its own separator
    if text_pieces and text_pieces[-1] == ("\n", None):
        text_pieces = text_pieces[:-1]
    return text_pieces


def make_doc(g, templates, carriers, frames, neg, gaz, max_len):
    r = g.r
    genre = r.choice(sorted({t[0] for t in templates}))
    own = [t for t in templates if t[0] == genre]
    text = ""
    ents = []
    if g.prose:
        g.cast = [g.first_any() for _ in range(r.randint(2, 4))]
    doc_caps = r.random() < 0.25 if genre in ("dilekce", "mahkeme", "sozlesme", "icra") else r.random() < 0.05
    target = r.randint(max_len // 3, max_len)
    sep_line = r.random() < 0.5
    if genre in ("dilekce", "mahkeme", "icra") and r.random() < 0.6:
        # Official letters open with the addressed body in capitals and a block of parties.
        text, ents = assemble(header_block(g, doc_caps or r.random() < 0.5))
    while len(text) < target:
        g.caps = doc_caps
        x = r.random()
        if g.firms and r.random() < 0.06:
            t, e = assemble(g.contact_line())
        elif x < 0.52:
            pieces = g.render(r.choice(own if r.random() < 0.7 else templates)[1])
            t, e = assemble(pieces)
        elif x < 0.8:
            t, e = assemble(carrier_example(g, r.choice(carriers), frames, gaz))
            e = gazetteer_match(t, e, gaz)
        else:
            y = r.random()
            t, e = (r.choice(neg) if y < 0.25 else r.choice(g.clean) if y < 0.5 else
                    r.choice(g.english if r.random() < 0.75 else g.en_titles) if y < 0.6 and g.english else
                    g.neg_line()), []
        sep = "\n" if (sep_line or r.random() < 0.3) else " "
        if text and len(text) + len(sep) + len(t) > max_len:
            break
        if text:
            text += sep
        off = len(text)
        text += t
        ents += [[s + off, en + off, ty] for s, en, ty in e]
    if r.random() < 0.6:
        text = wrap(text, r)
    return break_before(text, ents, r), ents


def break_before(text, ents, r):
    """A line feed right before some entities (a firm or a name that starts a line after
    a lower-case word at the end of the previous one), as PDF text has them; offsets stay."""
    out = list(text)
    for s, _, _ in ents:
        if s > 1 and out[s - 1] == " " and out[s - 2].islower() and r.random() < 0.3:
            out[s - 1] = "\n"
    return "".join(out)


def write(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        for text, ents in rows:
            for s, e, _ in ents:
                assert 0 <= s < e <= len(text)
            f.write(json.dumps({"text": text, "ents": ents}, ensure_ascii=False) + "\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sentences", type=int, default=60000)
    ap.add_argument("--docs", type=int, default=6000)
    ap.add_argument("--heldout-docs", type=int, default=400)
    ap.add_argument("--seed", type=int, default=2026)
    ap.add_argument("--prose", action="store_true",
                    help="add the prose kinds to the training side (templates_prose.txt and the kinds in Gen)")
    ap.add_argument("--firms", action="store_true",
                    help="add firm names with sectors joined by \"ve\", contact lines and signature blocks to the training side")
    a = ap.parse_args()
    lists = json.load(open(os.path.join(WORK, "lists.json"), encoding="utf-8"))
    words = hunspell_words()
    carriers_train = [l.strip() for src in ("lo", "mo") for l in open(os.path.join(WORK, "carrier_%s.txt" % src), encoding="utf-8")]
    carriers_held = [l.strip() for l in open(os.path.join(WORK, "carrier_apache.txt"), encoding="utf-8")]
    gaz = (set(lists["tn_provinces"]) | set(lists["faker_countries"]) | set(FOREIGN_CITIES) | {"Türkiye"}) - AMBIGUOUS_PLACES
    ttrain = load_templates(os.path.join(HERE, "templates_train.txt"))
    if a.prose:
        ttrain += load_templates(os.path.join(HERE, "templates_prose.txt"))
    theld = load_templates(os.path.join(HERE, "templates_heldout.txt"))

    # Real Turkish lines as negatives: carrier sentences in which no word but the first is
    # capitalised and no listed place occurs are trained as they are, all outside.
    def clean(lines):
        return [l for l in lines if not re.search(r"(?<=\s)[A-ZÇĞİÖŞÜ]", l[1:]) and not any(w.strip(".,;:'") in gaz for w in l.split())]
    clean_train, clean_held = clean(carriers_train), clean(carriers_held)
    # English lines quoted in Turkish documents (messages, licence terms), under the same rule.
    english = clean([l.strip() for l in open(os.path.join(WORK, "carrier_en.txt"), encoding="utf-8")])
    en_titles = [l.strip() for l in open(os.path.join(WORK, "carrier_en_titles.txt"), encoding="utf-8")]
    print("clean carrier negatives: %d train, %d held-out, %d English" % (len(clean_train), len(clean_held), len(english)))
    ptrain = Pools(lists, False, words)
    pheld = Pools(lists, True, words)
    g = Gen(ptrain, a.seed, False)
    g.prose = a.prose
    g.firms = a.firms
    g.clean = clean_train
    g.english, g.en_titles = english, en_titles
    write(os.path.join(WORK, "train_sent.jsonl"),
          [make_sentence(g, ttrain, carriers_train, FRAMES_TRAIN, NEG_TRAIN, gaz) for _ in range(a.sentences)])
    write(os.path.join(WORK, "train_doc.jsonl"),
          [make_doc(g, ttrain, carriers_train, FRAMES_TRAIN, NEG_TRAIN, gaz, 1499) for _ in range(a.docs)])
    h = Gen(pheld, a.seed + 1, True)
    h.clean = clean_held
    write(os.path.join(WORK, "heldout_doc.jsonl"),
          [make_doc(h, theld, carriers_held, FRAMES_HELDOUT, NEG_HELDOUT, gaz, 1499) for _ in range(a.heldout_docs)])


if __name__ == "__main__":
    main()
