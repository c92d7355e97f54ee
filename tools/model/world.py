"""Hand-written lists of the world beyond Turkish office papers: Turkish exonyms of world
cities, world and Turkish regions, natural places, international bodies and well-known
firms (facts, in the forms Turkish text uses), Latin transliterations of Arabic and Persian
names, name particles, and names that are not entities (software, products, licences,
laws, eponyms). Each list is split by hash between training and the held-out side."""

# Cities as Turkish text writes them (the exonym where there is one).
EXONYMS = ["Londra", "Viyana", "Atina", "Moskova", "Brüksel",
           "Prag", "Belgrad", "Bükreş", "Venedik", "Floransa", "Napoli", "Münih",
           "Köln", "Pekin", "Şanghay", "Yeni Delhi", "Tahran",
           "Kudüs", "Cezayir", "Tunus", "Trablus", "Halep", "Musul", "Erbil", "Tebriz",
           "Batum", "Tiflis", "Bakü", "Taşkent", "Semerkant", "Buhara", "Astana", "Almatı", "Bişkek",
           "Aşkabat", "Duşanbe", "Kazan", "Kırım", "Sivastopol", "Kiev", "Odessa", "Minsk", "Riga",
           "Vilnius", "Tallinn", "Helsinki", "Reykjavik", "Dublin", "Edinburg",
           "Mançester", "Liverpool", "Marsilya", "Lyon", "Strazburg", "Bordo", "Nis", "Cenova",
           "Milano", "Torino", "Palermo", "Sicilya", "Zürih", "Basel", "Bern", "Lozan", "Salzburg",
           "Budapeşte", "Bratislava", "Ljubljana", "Zagreb", "Saraybosna", "Podgorica", "Tiran",
           "Üsküp", "Sofya", "Filibe", "Varna", "Edirne", "Kişinev", "Lefkoşa", "Mağusa", "Girne",
           "Baf", "Larnaka", "Rodos", "Girit", "Midilli", "Sakız", "İskenderiye", "Mekke", "Medine",
           "Riyad", "Doha", "Dubai", "Maskat", "Sana", "Amman", "Hayfa",
           "Tel Aviv", "Gazze", "Kabil", "İslamabad", "Karaçi", "Lahor", "Mumbai", "Kalküta",
           "Dakka", "Katmandu", "Bangkok", "Hanoi", "Cakarta", "Manila", "Seul", "Tokyo", "Osaka",
           "Kyoto", "Hong Kong", "Singapur", "Sidney", "Melbourne", "Nairobi", "Lagos", "Dakar",
           "Johannesburg", "Cape Town", "Rabat", "Kazablanka", "Fas", "Marakeş", "Hartum",
           "Addis Ababa", "Mogadişu", "Los Angeles", "Chicago",
           "San Francisco", "Boston", "Toronto", "Montreal", "Vancouver", "Meksiko", "Havana",
           "Rio de Janeiro", "São Paulo", "Santiago", "Lima", "Bogota", "Karakas",
           "Roma", "Berlin", "Madrid",
           "Barselona", "Sevilla", "Valensiya", "Nice", "Düsseldorf",
           "Dortmund", "Bremen", "Hannover", "Leipzig", "Dresden", "Nürnberg", "Antwerp", "Lüksemburg",
           "Monako", "Malta", "Petersburg", "Soçi", "Volgograd", "Novosibirsk", "Vladivostok"]

# Regions, continents, seas: the world's and Turkey's (geographic regions and their parts).
REGIONS = ["Avrupa", "Asya", "Afrika", "Amerika", "Kuzey Amerika", "Güney Amerika", "Latin Amerika",
           "Orta Amerika", "Okyanusya", "Antarktika", "Avustralya", "Trakya", "Doğu Trakya",
           "Batı Trakya", "Rumeli", "Kafkasya", "Kuzey Kafkasya", "Güney Kafkasya",
           "Orta Asya", "Güney Asya", "Güneydoğu Asya", "Doğu Asya", "Uzak Doğu", "Orta Doğu",
           "Yakın Doğu", "Doğu Afrika", "Güney Afrika", "Orta Afrika",
           "Sahra", "Sahel", "Magrip", "Körfez", "Arap Yarımadası", "Mezopotamya", "Levant",
           "Batı Avrupa", "Doğu Avrupa", "Orta Avrupa", "Güney Avrupa",
           "İber Yarımadası", "Akdeniz", "Doğu Akdeniz", "Ege", "Karadeniz",
           "Marmara", "Hazar", "Kızıldeniz", "Atlas Okyanusu", "Pasifik", "Hint Okyanusu",
           "Basra Körfezi", "Adriyatik", "Manş", "Sibirya", "Patagonya", "Bavyera", "Toskana",
           "Katalonya", "Endülüs", "Bask Bölgesi", "Flandra", "Valonya", "Alsas", "Provence",
           "Normandiya", "Bretanya", "İskoçya", "Galler", "Kuzey İrlanda", "Tirol", "Silezya",
           "Transilvanya", "Dalmaçya", "Bosna", "Hersek", "Sancak", "Kırım", "Dağıstan", "Çeçenya",
           "Tataristan", "Kürdistan", "Keşmir", "Pencap", "Bengal", "Tibet", "Sincan", "Doğu Türkistan",
           "Moğolistan", "Marmara Bölgesi", "Akdeniz Bölgesi", "Karadeniz Bölgesi",
           "İç Anadolu", "İç Anadolu Bölgesi", "Doğu Anadolu", "Doğu Anadolu Bölgesi",
           "Güneydoğu Anadolu Bölgesi", "Doğu Karadeniz", "Batı Karadeniz",
           "Orta Karadeniz", "Çukurova", "Likya", "Pamfilya", "Karya", "Lidya",
           "Frigya", "Kilikya", "Pontus", "Yukarı Mezopotamya", "Göller Bölgesi", "Güney Marmara",
           "Kuzey Ege", "Batı Anadolu", "Orta Anadolu", "Doğu Anadolu ve Kafkasya"]

# Heads of natural place names (X Gölü, X Dağı ...).
NATURE_HEADS = ["Gölü", "Dağı", "Dağları", "Ovası", "Vadisi", "Adası", "Adaları", "Nehri", "Irmağı",
                "Çayı", "Körfezi", "Boğazı", "Yaylası", "Kanyonu", "Şelalesi", "Yarımadası", "Burnu",
                "Geçidi", "Platosu", "Havzası", "Deltası", "Ormanı", "Çölü", "Denizi", "Koyu", "Tepesi"]
NATURE_NAMED = ["Ağrı Dağı", "Erciyes Dağı", "Uludağ", "Palandöken", "Kaçkar Dağları", "Toros Dağları",
                "Munzur Dağları", "Tuz Gölü", "Eğirdir Gölü", "Beyşehir Gölü", "Burdur Gölü",
                "Salda Gölü", "İznik Gölü", "Sapanca Gölü", "Abant Gölü", "Uzungöl", "Kızılırmak",
                "Yeşilırmak", "Sakarya Nehri", "Menderes", "Büyük Menderes", "Gediz", "Ceyhan Nehri",
                "Seyhan", "Aras", "Çoruh", "Tuna", "Ren", "Volga", "Amazon Nehri",
                "Mississippi", "Ganj", "Alpler", "Pireneler", "Karpatlar", "Himalayalar", "Andlar",
                "Everest", "Kilimanjaro", "Mont Blanc", "Olimpos", "Kaz Dağları", "Nemrut Dağı",
                "Hasan Dağı", "Bozcaada", "Gökçeada", "Büyükada", "Heybeliada",
                "Marmara Adası", "Kıbrıs", "Sicilya", "Korsika", "Sardinya", "İzlanda Adası",
                "Çanakkale Boğazı", "İstanbul Boğazı", "Cebelitarık", "Süveyş Kanalı", "Panama Kanalı",
                "Gelibolu Yarımadası", "Datça Yarımadası", "Bodrum Yarımadası", "Köprülü Kanyon",
                "Saklıkent", "Pamukkale", "Ölüdeniz", "Munzur Vadisi", "Ihlara", "Zigana Geçidi",
                "Sahra Çölü", "Gobi Çölü", "Baykal Gölü", "Cenevre Gölü", "Balaton Gölü", "Ohri Gölü"]

# International bodies and organisations, as Turkish text names them, and their acronyms.
INTL_ORGS = ["Birleşmiş Milletler", "Birleşmiş Milletler Güvenlik Konseyi", "BM Güvenlik Konseyi",
             "Birleşmiş Milletler Genel Kurulu", "Dünya Sağlık Örgütü", "DSÖ", "Uluslararası Para Fonu",
             "Avrupa Komisyonu", "Avrupa Parlamentosu",
             "Avrupa Konseyi", "Avrupa Birliği Konseyi", "AİHM",
             "Avrupa Merkez Bankası", "Avrupa İmar ve Kalkınma Bankası",
             "Kuzey Atlantik Antlaşması Örgütü", "UNHCR",
             "BM Mülteciler Yüksek Komiserliği", "Dünya Gıda Programı", "FAO",
             "Uluslararası Çalışma Örgütü", "ILO", "DTÖ", "OECD",
             "Ekonomik İşbirliği ve Kalkınma Örgütü", "Avrupa Güvenlik ve İşbirliği Teşkilatı", "AGİT",
             "İİT", "Arap Birliği", "Afrika Birliği", "ASEAN",
             "Türk Devletleri Teşkilatı", "Şanghay İşbirliği Örgütü", "Karadeniz Ekonomik İşbirliği Örgütü",
             "Uluslararası Atom Enerjisi Ajansı", "UAEA", "Uluslararası Olimpiyat Komitesi", "IOC", "FIFA",
             "UEFA", "Af Örgütü", "İnsan Hakları İzleme Örgütü",
             "Human Rights Watch", "Sınır Tanımayan Gazeteciler", "Greenpeace", "WWF",
             "Dünya Doğayı Koruma Vakfı", "Kızılhaç", "Kızılay",
             "Uluslararası Ceza Mahkemesi", "Uluslararası Adalet Divanı", "Interpol", "Europol",
             "Uluslararası Telekomünikasyon Birliği", "Dünya Turizm Örgütü",
             "Uluslararası Denizcilik Örgütü", "Uluslararası Sivil Havacılık Örgütü", "OPEC",
             "Petrol İhraç Eden Ülkeler Örgütü", "G20", "Avrupa Uzay Ajansı", "ESA", "NASA",
             "Avrupa Nükleer Araştırma Merkezi", "CERN", "Avrupa Patent Ofisi", "Avrupa Konseyi Venedik Komisyonu",
             "Uluslararası Standartlar Örgütü", "Dünya Fikri Mülkiyet Örgütü", "Uluslararası Göç Örgütü",
             "Uluslararası Enerji Ajansı", "Asya Kalkınma Bankası", "Avrupa Futbol Federasyonları Birliği",
             "Uluslararası Futbol Federasyonları Birliği", "Avrupa Yayın Birliği", "Bağımsız Devletler Topluluğu",
             "Uluslararası Kızılhaç ve Kızılay Dernekleri Federasyonu", "Sınır Tanımayan Doktorlar",
             "Wikimedia Vakfı", "Mozilla Vakfı", "Linux Vakfı", "Apache Yazılım Vakfı",
             "Free Software Foundation", "Linux Foundation", "Eclipse Vakfı",
             "GNOME Vakfı", "Python Yazılım Vakfı", "Open Source Initiative", "World Wide Web Consortium", "W3C",
             "Internet Engineering Task Force", "IETF", "Unicode Konsorsiyumu", "Associated Press",
             "AP", "AFP", "Fransız Haber Ajansı", "CNN", "Deutsche Welle", "Al Jazeera", "Bloomberg",
             "The New York Times", "The Guardian", "Le Monde", "Der Spiegel", "Financial Times",
             "The Economist", "Oxford Üniversitesi", "Cambridge Üniversitesi", "Harvard Üniversitesi",
             "MIT", "Stanford Üniversitesi", "Sorbonne", "Heidelberg Üniversitesi", "Bologna Üniversitesi",
             "Leiden Üniversitesi", "ETH Zürih", "Max Planck Enstitüsü", "Fraunhofer Enstitüsü",
             "Goethe Enstitüsü", "British Council", "Fransız Kültür Merkezi", "Nobel Komitesi",
             "Avrupa Kalkınma Fonu", "Avrasya Ekonomik Birliği",
             "Uluslararası Yenilenebilir Enerji Ajansı", "Dünya Ekonomik Forumu", "Uluslararası Tahkim Mahkemesi"]

# Multinational firms, well known (their names as written in Turkish text).
FIRMS = ["Siemens", "Bosch", "Robert Bosch GmbH", "Volkswagen", "Volkswagen Group",
         "Mercedes-Benz", "Daimler", "BMW", "Audi", "Porsche", "Renault", "Peugeot", "Stellantis", "Fiat",
         "Toyota", "Honda", "Hyundai", "Kia", "Nissan", "Ford", "Ford Motor Company", "General Motors",
         "Tesla", "Boeing", "Airbus", "Lufthansa", "Air France", "British Airways", "Emirates",
         "Qatar Airways", "Microsoft", "Microsoft Corporation", "Apple", "Apple Inc.", "Google",
         "Google LLC", "Alphabet Inc.", "Amazon", "Meta", "IBM", "Intel", "Intel Corporation", "AMD",
         "Nvidia", "Oracle", "SAP", "SAP SE", "Cisco", "Huawei", "Samsung", "LG",
         "Sony", "Panasonic", "Philips", "Nokia", "Ericsson", "Xiaomi", "Lenovo", "Dell", "HP",
         "Red Hat", "Canonical", "SUSE", "Mozilla Corporation",
         "Adobe", "Adobe Systems", "Netflix", "Spotify", "Uber", "Airbnb", "Unilever",
         "Procter & Gamble", "Coca-Cola", "PepsiCo", "Danone", "Henkel", "BASF", "Bayer", "Pfizer",
         "Novartis", "Roche", "Sanofi", "AstraZeneca", "Johnson & Johnson", "GlaxoSmithKline", "Shell",
         "BP", "TotalEnergies", "Gazprom", "Rosneft", "Aramco", "ExxonMobil", "Chevron", "Deutsche Bank",
         "HSBC", "Barclays", "BNP Paribas", "Société Générale", "UniCredit", "Santander", "ING Group",
         "Goldman Sachs", "JPMorgan Chase", "Morgan Stanley", "Citigroup", "Visa", "Mastercard",
         "Allianz", "AXA", "Zurich Insurance", "IKEA", "H&M", "Zara", "Inditex", "Carrefour", "Lidl",
         "Aldi", "Metro AG", "Walmart", "McKinsey", "Deloitte", "PwC", "KPMG", "Ernst & Young", "EY",
         "Accenture", "Thales", "Leonardo", "Rolls-Royce", "Vodafone Group", "Deutsche Telekom",
         "Orange", "Telefónica", "ThyssenKrupp", "ArcelorMittal", "Maersk", "DHL", "UPS", "FedEx",
         "Heineken", "Carlsberg", "Lego", "Novo Nordisk", "Electrolux", "Volvo",
         "Scania", "Saab", "Tata Motors", "Reliance Industries", "Alibaba", "Tencent", "Baidu",
         "Nintendo", "Canon", "Hitachi", "Mitsubishi", "Yamaha", "Michelin",
         "L'Oréal", "Louis Vuitton", "Chanel", "Adidas", "Puma", "Nike"]
# Foreign legal forms and firm heads for made-up foreign firms.
LEGAL_FORMS = ["Inc.", "Inc.", "Corporation", "Corp.", "Ltd.", "Limited", "LLC", "GmbH", "GmbH", "AG", "AG",
               "S.A.", "S.p.A.", "B.V.", "N.V.", "Group", "Group", "Holding", "Holdings", "PLC", "SE",
               "& Co.", "& Co. KG", "A/S", "AB", "Oy", "s.r.o.", "Sp. z o.o.", "SARL", "S.L.", "Ltda.",
               "Pty Ltd", "Foundation", "International", "Vakfı", "Grup", "Grubu"]
FIRM_HEADS = ["Technologies", "Systems", "Solutions", "Software", "Pharma", "Energy", "Logistics",
              "Consulting", "Partners", "Industries", "Electronics", "Engineering", "Motors", "Foods",
              "Media", "Capital", "Bank", "Airlines", "Chemicals", "Textiles", "Labs", "Networks",
              "Medical", "Automotive", "Steel", "Trading", "Invest", "Maschinenbau", "Werke", "Verlag",
              "Teknoloji", "Enerji", "Lojistik", "Yazılım", "İlaç", "Otomotiv", "Danışmanlık"]
# Turkish-form heads after a foreign or world name (X Üniversitesi, X Ticaret Odası ...).
WORLD_ORG_HEADS = ["Üniversitesi", "Teknik Üniversitesi", "Büyükelçiliği", "Başkonsolosluğu", "Ticaret Odası",
                   "Belediyesi", "Enstitüsü", "Müzesi", "Vakfı", "Derneği", "Akademisi", "Konservatuvarı",
                   "Senfoni Orkestrası", "Operası", "Hastanesi", "Kütüphanesi", "Yayınları", "Limanı İşletmesi",
                   "Bilim Akademisi", "Sanat Galerisi", "Kültür Merkezi", "Futbol Kulübü", "Ulusal Kütüphanesi",
                   "Devlet Arşivleri", "Bakanlığı", "Parlamentosu", "Merkez Bankası", "Menkul Kıymetler Borsası"]

# Latin transliterations of Arabic and Persian names, as Turkish text writes them.
ARABIC_FIRST = ["Mohammed", "Muhammad", "Mahmoud", "Ahmad", "Ahmed", "Hassan", "Hussein",
                "Omar", "Ömer", "Khalid", "Halid", "Youssef", "Yusuf", "Ibrahim", "İbrahim",
                "Abdulaziz", "Abdelkader", "Abdelaziz", "Tarek", "Karim", "Kerim",
                "Samir", "Said", "Walid", "Velid", "Faisal", "Faysal", "Nasser", "Nasır", "Rashid", "Reşit",
                "Salman", "Sultan", "Hamad", "Hamid", "Jamal", "Cemal", "Mustafa", "Bashar",
                "Fatima", "Fatma", "Aisha", "Ayşe", "Layla", "Leyla", "Mariam", "Meryem", "Nour", "Nur",
                "Rania", "Huda", "Salma", "Yasmin", "Zeinab", "Amira", "Lubna", "Samira", "Hala"]
ARABIC_LAST = ["Hassan", "Haddad", "Khoury", "Mansour", "Nasser", "Saleh", "Salem", "Aziz", "Rahman",
               "Abbas", "Karimi", "Darwish", "Habib", "Hamdan", "Jaber", "Khalil", "Najjar",
               "Qasim", "Sabbagh", "Shami", "Tamimi", "Zaidi", "Barakat", "Farouk", "Ghanem", "Yousef",
               "Othman", "Osman", "Bakr", "Sharif", "Maliki", "Rashidi", "Kuwari", "Thani",
               "Nahyan", "Saud", "Assad", "Hariri", "Jumblatt", "Ibrahimi", "Benali", "Bouzid", "Belkacem"]
PERSIAN_FIRST = ["Reza", "Mehdi", "Hossein", "Ali Reza", "Alireza", "Mohammad Reza", "Farhad", "Dariush",
                 "Kourosh", "Cyrus", "Babak", "Behrouz", "Kamran", "Majid", "Saeed", "Amir", "Arash",
                 "Shirin", "Parisa", "Maryam", "Negar", "Leila", "Azadeh", "Golshifteh", "Forough",
                 "Nasrin", "Shahla", "Mahnaz", "Roya", "Sepideh", "Abbas", "Jafar", "Ebrahim"]
PERSIAN_LAST = ["Ahmadi", "Hosseini", "Mohammadi", "Rezaei", "Karimi", "Moradi", "Jafari", "Rahimi",
                "Tehrani", "Esfahani", "Shirazi", "Tabrizi", "Farahani", "Kiarostami", "Panahi", "Makhmalbaf",
                "Khatami", "Rouhani", "Zarif", "Ebadi", "Satrapi", "Nazari", "Sadeghi",
                "Ghorbani", "Kazemi", "Bahrami", "Amini", "Najafi", "Mousavi", "Sohrabi", "Yazdani"]
ARABIC_PARTICLES = ["al-", "el-", "Al-", "El-", "bin ", "ibn ", "Abu ", "Ebu ", "bint ", "Abdel "]
# Name particles by locale group, written between first name and surname.
PARTICLES = {"nl": ["van", "van der", "van den", "de", "van de", "ter"], "de": ["von", "von der", "zu", "van"],
             "fr": ["de", "du", "de la", "Le", "d'"], "it": ["di", "De", "Da", "Della", "Lo"],
             "es": ["de", "del", "de la", "y"], "pt": ["da", "dos", "de", "do"], "en": ["Mc", "O'"]}
LOCALE_GROUP = {"nl": "nl", "de": "de", "de_AT": "de", "de_CH": "de", "fr": "fr", "fr_BE": "fr", "it": "it",
                "es": "es", "es_MX": "es", "pt_PT": "pt", "pt_BR": "pt", "en": "en", "en_GB": "en",
                "en_IE": "en", "en_AU": "en"}

# Names that are no entity: software, products, brands used as products, file formats, licences.
SOFTWARE = ["Ubuntu", "Debian", "Fedora", "Android", "iOS",
            "Chrome", "Safari", "Edge", "Opera", "Thunderbird", "Outlook", "Excel", "Word",
            "PowerPoint", "LibreOffice", "OpenOffice", "Writer", "Calc", "Impress", "GIMP", "Inkscape",
            "Blender", "Krita", "Audacity", "VLC", "GNOME", "KDE", "Xfce", "Plasma", "Nautilus", "Dolphin",
            "Java", "JavaScript", "TypeScript", "Rust", "Go", "Perl", "PHP", "Ruby", "C++",
            "Node.js", "npm", "Git", "GitHub", "GitLab", "Kubernetes", "MySQL",
            "MariaDB", "SQLite", "MongoDB", "Redis", "Nginx", "Apache HTTP Sunucusu", "Tomcat", "Kafka",
            "Elasticsearch", "Prometheus", "Jenkins", "Ansible", "Terraform", "Vim", "Emacs",
            "Bash", "Zsh", "systemd", "GRUB", "OpenSSL", "OpenSSH", "GnuPG", "Samba", "CUPS", "Wayland",
            "Xorg", "Qt", "GTK", "Electron", "React", "Angular", "Vue", "Django", "Flask", "Spring",
            "TensorFlow", "PyTorch", "Jupyter", "WordPress", "Drupal", "Moodle", "Photoshop", "Illustrator",
            "AutoCAD", "SolidWorks", "MATLAB", "SPSS", "Zoom", "Teams", "Slack", "Skype", "WhatsApp",
            "Telegram", "Signal", "Instagram", "YouTube", "Wikipedia", "UTF-8", "HTML",
            "CSS", "JSON", "XML", "Markdown", "LaTeX", "Bluetooth", "USB", "HDMI", "Excel tablosu",
            "Dosya Yöneticisi", "Denetim Masası", "Görev Yöneticisi", "Başlat menüsü", "Ayarlar",
            "Masaüstü", "Çöp Kutusu", "Belgelerim", "Yazılım Merkezi", "Uçbirim"]
LICENCES = ["GNU GPL", "GPL", "GPLv3", "LGPL", "GNU Kısıtlı Genel Kamu Lisansı",
            "MIT Lisansı", "BSD lisansı", "Apache Lisansı 2.0", "Apache License", "Mozilla Kamu Lisansı",
            "MPL", "Creative Commons", "CC BY-SA 4.0", "Creative Commons Atıf 4.0", "GNU Özgür Belgeleme Lisansı",
            "Eclipse Kamu Lisansı", "Artistic License", "Unlicense"]
LAWS = ["Türk Borçlar Kanunu", "Türk Medeni Kanunu", "Türk Ceza Kanunu", "Türk Ticaret Kanunu", "İş Kanunu",
        "Hukuk Muhakemeleri Kanunu", "Ceza Muhakemesi Kanunu", "İcra ve İflas Kanunu", "Vergi Usul Kanunu",
        "Gelir Vergisi Kanunu", "Tüketicinin Korunması Hakkında Kanun", "Kişisel Verilerin Korunması Kanunu",
        "Anayasa", "Avrupa İnsan Hakları Sözleşmesi", "Lozan Antlaşması", "Schengen Anlaşması",
        "Paris İklim Anlaşması", "Kyoto Protokolü", "Cenevre Sözleşmeleri", "Genel Veri Koruma Tüzüğü",
        "GDPR", "KVKK", "Basın Kanunu", "Fikir ve Sanat Eserleri Kanunu", "Sendikalar Kanunu",
        "Maastricht Antlaşması", "Montrö Sözleşmesi", "İstanbul Sözleşmesi", "Helsinki Nihai Senedi"]
# Eponyms and named things that are neither persons nor places here.
EPONYMS = ["Nobel Ödülü", "Nobel Barış Ödülü", "Oscar", "Grammy", "Pulitzer Ödülü", "Booker Ödülü",
           "Celsius", "Fahrenheit", "Kelvin", "Parkinson hastalığı",
           "Down sendromu", "Crohn hastalığı", "Hodgkin lenfoması", "Truman Doktrini",
           "Fibonacci dizisi", "Pisagor teoremi", "Newton yasaları", "Doppler etkisi", "Gauss dağılımı",
           "Fourier dönüşümü", "Turing testi", "Morse alfabesi", "Braille alfabesi", "Diesel motoru",
           "Petri kabı", "Bunsen beki", "Rönesans", "Reform", "Sanayi Devrimi", "Fransız Devrimi",
           "Birinci Dünya Savaşı", "İkinci Dünya Savaşı", "Soğuk Savaş", "Kurtuluş Savaşı", "Tanzimat",
           "Meşrutiyet", "Lale Devri", "Cumhuriyet Bayramı", "Yılbaşı", "Noel", "Ramazan Bayramı",
           "Kurban Bayramı", "Nevruz", "Sevgililer Günü", "Anneler Günü", "Olimpiyat Oyunları",
           "Dünya Kupası", "Şampiyonlar Ligi", "Avrupa Şampiyonası", "Eurovision", "Big Bang", "Samanyolu",
           "Mars", "Jüpiter", "Satürn", "Venüs", "Ay", "Güneş Sistemi", "Latince", "İngilizce",
           "Fransızca", "Arapça", "Farsça", "Rusça", "İspanyolca", "İtalyanca", "Japonca",
           "Çince", "Kürtçe", "Osmanlıca", "Yunanca", "Barok", "Gotik", "Empresyonizm", "Kübizm"]

# --- prose, the press and sport (drawn on the training side only) ---------------------------
# Forms of address and kinship written after a name ("Hasan Amca", "Gülsüm Abla'ya"): they stay
# outside the person, like Bey and Hanım.
ADDRESS_AFTER = ["Amca", "Teyze", "Usta", "Abla", "Abi", "Ağabey", "Efendi", "Hoca", "Hocam",
                 "Dede", "Nine", "Hala", "Dayı", "Enişte", "Yenge", "Ağa", "Paşa", "Kaptan", "Reis",
                 "Baba", "Ana", "Bacı", "Emmi", "Amcam", "Teyzem", "Ablam", "Abim", "Dayım", "Halam",
                 "Teyzen", "Amcan", "Ninem", "Dedem", "Kadın", "Kalfa", "Çavuş", "Onbaşı", "Molla"]
# Verbs of speech that close a line of dialogue before the speaker ("..., dedi Ayla.").
SPEECH = ["dedi", "diye sordu", "diye bağırdı", "dedi gülerek", "diye fısıldadı", "dedi sonunda",
          "diye söylendi", "dedi usulca", "diye cevap verdi", "dedi başını sallayarak", "diye mırıldandı",
          "dedi kaşlarını çatarak", "diye ekledi", "dedi yorgun bir sesle", "diye seslendi"]
# Newspapers, agencies and broadcasters, as Turkish text names them (mostly without "gazetesi").
PRESS = ["Hürriyet", "Milliyet", "Sözcü", "Habertürk", "Yeni Şafak", "Evrensel", "BirGün",
         "Radikal", "Yeni Asır", "Yeni Yüzyıl", "Tercüman", "Vakit", "Anadolu Ajansı",
         "Demirören Haber Ajansı", "İhlas Haber Ajansı", "ANKA Haber Ajansı", "TRT", "TRT Haber",
         "NTV", "CNN Türk", "Show TV", "Kanal D", "Fox TV", "Halk TV", "TV100", "Bloomberg HT",
         "BBC Türkçe", "Deutsche Welle", "Euronews", "Reuters", "Associated Press",
         "Agence France-Presse", "Bloomberg", "Le Monde", "Le Figaro", "Libération", "The Guardian",
         "The Times", "The New York Times", "The Washington Post", "Financial Times",
         "The Economist", "Der Spiegel", "Die Zeit", "Süddeutsche Zeitung",
         "Frankfurter Allgemeine Zeitung", "Handelsblatt", "Die Welt", "El País", "El Mundo",
         "La Vanguardia", "Corriere della Sera", "La Repubblica", "La Stampa", "NRC Handelsblad",
         "De Volkskrant", "Kathimerini", "Al-Ahram", "Al Jazeera", "Asahi Shimbun",
         "Yomiuri Shimbun", "Pravda", "Kommersant", "Dagens Nyheter", "Aftenposten",
         "Neue Zürcher Zeitung", "Der Standard", "Gazeta Wyborcza", "Newsweek", "The Lancet",
         "National Geographic", "Wired", "Forbes", "Fortune"]
# Newspapers whose names are also ordinary words or a place: only where "gazetesi" or "dergisi"
# follows them.
PRESS_WORDS = ["Cumhuriyet", "Karar", "Nokta", "Ekonomist", "Sabah", "Star", "Posta", "Akşam",
               "Dünya", "Türkiye", "Vatan", "Tan", "Ulus", "Time", "Nature", "Science", "Bild"]
# Clubs whose names are neither a place plus "spor" nor written with their full title.
CLUBS = ["Galatasaray", "Gençlerbirliği", "Ankaragücü", "Altınordu", "Eyüpspor", "Boluspor",
         "Galatasaray SK", "Fenerbahçe SK", "Beşiktaş JK", "VakıfBank", "Schalke 04", "Juventus",
         "Inter", "Ajax", "PSV", "Feyenoord", "Arsenal", "Celtic", "Benfica", "Sporting",
         "Olympiakos", "Panathinaikos", "AEK", "Zenit", "Kızılyıldız", "Partizan", "Anderlecht",
         "Galatasaray Nef"]
# Clubs named after a district or a city, or carrying its name: only where the sentence is about sport.
CLUBS_PLACE = ["Beşiktaş", "Göztepe", "Karşıyaka", "Kasımpaşa", "Fenerbahçe", "Altay", "Vefa",
               "Beykoz", "Başakşehir", "Roma", "Lazio", "Napoli", "Milan", "Barcelona", "Porto",
               "Eczacıbaşı", "Darüşşafaka", "Pınar Karşıyaka", "Anadolu Efes", "Real Madrid",
               "Atlético Madrid", "Bayern Münih", "Borussia Dortmund", "Liverpool",
               "Manchester United", "Manchester City", "Chelsea", "Dinamo Kiev", "Şahtar Donetsk",
               "Spartak Moskova", "Club Brugge", "Olimpija Ljubljana"]
CLUB_FORMS = ["%sspor", "%sspor", "%s Belediyespor", "%s Büyükşehir Belediyespor", "%s İdman Yurdu",
              "%s Gençlikspor", "%s Demirspor", "%s Gücü", "%s Sportif", "%s FK", "%s SK", "%s Spor Kulübü"]
# Languages: capitalised words that name no place ("Portekizce: ...", "Rusça çeviri").
LANGUAGES = ["Türkçe", "İngilizce", "Almanca", "Fransızca", "İspanyolca", "İtalyanca", "Portekizce",
             "Rusça", "Lehçe", "Çekçe", "Slovakça", "Macarca", "Romence", "Bulgarca", "Yunanca", "Arapça",
             "Farsça", "Kürtçe", "Ermenice", "Gürcüce", "Azerice", "Kazakça", "Özbekçe", "Kırgızca",
             "Türkmence", "Tatarca", "Japonca", "Çince", "Korece", "Hintçe", "Urduca", "Bengalce",
             "Endonezce", "Vietnamca", "Tayca", "Fince", "İsveççe", "Norveççe", "Danca", "İzlandaca",
             "Felemenkçe", "Flamanca", "Katalanca", "Baskça", "Galiçyaca", "İbranice", "Ukraynaca",
             "Sırpça", "Hırvatça", "Boşnakça", "Arnavutça", "Slovence", "Makedonca", "Estonca",
             "Letonca", "Litvanyaca", "İrlandaca", "Galce", "Esperanto", "Latince", "Osmanlıca",
             "Svahili", "Amharca", "Peştuca", "Tamilce", "Malayca", "Filipince", "Moğolca", "Lazca",
             "Zazaca", "Çerkezce", "Abhazca", "Süryanice", "Ladino"]
# Long institutional names: fields joined by "ve" (or commas) under one head. The "ve" inside
# the name does not split it, unlike "Ali ve Veli".
ORG_FIELDS = ["Bilim", "Teknoloji", "Sanayi", "Ticaret", "Sanat", "Kültür", "Eğitim", "Araştırma",
              "Sağlık", "Spor", "Turizm", "Tarım", "Hayvancılık", "Orman", "Enerji", "Madencilik",
              "Maden Tetkik", "Arama", "Ulaştırma", "Altyapı", "İletişim", "Yayıncılık", "Dağıtım",
              "Nakliyat", "Lojistik", "İnşaat", "Taahhüt", "Gıda", "Tekstil", "Çevre", "Şehircilik",
              "Aile", "Sosyal Hizmetler", "Gençlik", "Hukuk", "İktisat", "İşletme", "Mühendislik",
              "Mimarlık", "Tasarım", "Edebiyat", "Tarih", "Coğrafya", "Psikoloji", "Sosyoloji", "Felsefe",
              "Dil", "Müzik", "Tiyatro", "Sinema", "Yazılım", "Bilişim", "Elektrik", "Elektronik",
              "Makine", "Kimya", "Fizik", "Matematik", "Biyoloji", "Tıp", "Eczacılık", "Hemşirelik",
              "Denizcilik", "Havacılık", "Uzay", "Savunma", "Güvenlik", "İşçi Sağlığı", "İş Güvenliği",
              "Kalkınma", "İmar", "Planlama", "Denetleme", "Düzenleme", "Koruma", "Geliştirme",
              "Yatırım", "Finans", "Sigorta", "Bankacılık", "Muhasebe", "Gümrük", "Dış Ticaret", "Esnaf",
              "Sanatkârlar", "Odalar", "Borsalar", "Sanayiciler", "Sanayicileri", "İş İnsanları",
              "İşverenler", "Kooperatifler", "Belediyeler", "Gazeteciler", "Yazarlar", "Çevirmenler",
              "Hekimler", "Mühendisler", "Mimarlar", "Nörolojik Bilimler", "Psikiyatri", "Veri Koruma",
              "Bilgi Özgürlüğü", "Tüketici", "Hayvan Hakları", "İnsan Hakları", "Demokrasi", "Barış",
              "Dayanışma", "Yardımlaşma", "Kalite", "Standartlar", "Ölçüm", "İstatistik", "Arşiv",
              "Müze", "Kütüphane", "Doğa", "Su", "Toprak", "Deniz", "Kıyı", "Afet", "Acil Durum"]
ORG_LONG_HEADS = ["Derneği", "Vakfı", "Birliği", "Federasyonu", "Konfederasyonu", "Sendikası",
                  "Odası", "Kurumu", "Kurulu", "Enstitüsü", "Üniversitesi", "Genel Müdürlüğü",
                  "Başkanlığı", "Müdürlüğü", "Bakanlığı", "Merkezi", "Araştırma Merkezi", "Komisyonu",
                  "Meclisi", "Konseyi", "Ajansı", "Platformu", "Kooperatifi", "Fakültesi", "Bölümü",
                  "Cemiyeti", "Akademisi", "Komiserliği", "Daire Başkanlığı",
                  "Hizmetleri Ltd. Şti.", "San. ve Tic. A.Ş.", "Sanayi ve Ticaret A.Ş.", "Ltd. Şti.",
                  "A.Ş.", "Laboratuvarı", "Gözlemevi", "Hastanesi", "Kliniği",
                  "Yayınları", "Yayıncılık", "Matbaacılık", "Holding A.Ş.", "Grubu"]
ORG_LONG_LEADS = ["Türkiye", "Türk", "Ulusal", "Uluslararası", "Avrupa", "Dünya", "Orta Doğu", "Çağdaş",
                  "Bağımsız", "Genç", "Kadın", "Anadolu", "Marmara", "Ege", "Karadeniz", "Akdeniz",
                  "Federal", "Kraliyet", "Cumhuriyet", "Halk", "Özel", "Yeni", "Birleşik"]
# English titles of journals and bodies in references and affiliations.
EN_FIELDS = ["Neurology", "Neurosurgery", "Psychiatry", "Economics", "Finance", "Medicine",
             "Public Health", "Sociology", "Political Science", "Linguistics", "Translation Studies",
             "Archaeology", "History", "Physics", "Chemistry", "Biology", "Ecology", "Geography",
             "Computer Science", "Software Engineering", "Management", "Marketing", "Education",
             "Psychology", "Law", "International Relations", "Urban Studies", "Agriculture",
             "Food Science", "Astronomy", "Astrophysics", "Mathematics", "Statistics", "Oncology",
             "Cardiology", "Pediatrics", "Nursing", "Energy", "Environmental Studies", "Middle East Studies"]
EN_ORG_FORMS = ["Journal of %s", "Journal of %s and %s", "International Journal of %s", "%s Research",
                "Annals of %s", "%s Review", "%s Quarterly", "European Journal of %s", "Turkish Journal of %s",
                "Institute of %s", "Department of %s", "School of %s", "Centre for %s", "Society for %s",
                "%s and %s Institute", "Center for %s and %s"]

# Sector words of Turkish firm names, which often join two or three of them with "ve" before
# the legal form ("Kaya Lojistik ve Depolama A.Ş."): the "ve" stays inside the firm.
SECTORS = ["Lojistik", "Depolama", "Nakliyat", "Taşımacılık", "Gümrük Müşavirliği", "Dış Ticaret",
           "İthalat", "İhracat", "Pazarlama", "Dağıtım", "Yayıncılık", "Matbaacılık", "Ofset",
           "Ambalaj", "Kağıt", "Karton", "Plastik", "Kauçuk", "Kimya", "Boya", "Tekstil", "Konfeksiyon",
           "Örme", "Dokuma", "Hazır Giyim", "Deri", "Ayakkabı", "Mobilya", "Orman Ürünleri", "Kereste",
           "İnşaat", "Taahhüt", "Yapı", "Yapı Malzemeleri", "Mimarlık", "Mühendislik", "Müşavirlik",
           "Proje", "Gayrimenkul", "Emlak", "Turizm", "Otelcilik", "Seyahat", "Gıda", "Tarım",
           "Hayvancılık", "Su Ürünleri", "Zeytin", "Zeytinyağı", "Un", "Yem", "Süt Ürünleri", "Et Ürünleri",
           "Hububat", "Bakliyat", "Kuruyemiş", "Meyve", "Sebze", "Fidancılık", "Seracılık", "Madencilik",
           "Mermer", "Doğal Taş", "Granit", "Metal", "Çelik", "Demir", "Döküm", "Makine", "Yedek Parça",
           "Otomotiv", "Elektrik", "Elektronik", "Enerji", "Yenilenebilir Enerji", "Akaryakıt",
           "Petrol Ürünleri", "Yazılım", "Bilişim", "Teknoloji", "Danışmanlık", "Eğitim", "Sağlık",
           "Medikal", "İlaç", "Kozmetik", "Temizlik", "Güvenlik", "Reklam", "Organizasyon", "Medya",
           "Otomasyon", "İklimlendirme", "Isıtma", "Soğutma", "Tesisat", "Vinç Hizmetleri",
           "İş Makineleri", "Kiralama", "Cam", "Seramik", "Çimento", "Beton", "Hırdavat", "Kırtasiye",
           "Ev Gereçleri", "Beyaz Eşya", "Kuyumculuk", "Optik", "Oyuncak", "Spor Malzemeleri",
           "Denizcilik", "Gemi İnşa", "Havacılık", "Liman İşletmeciliği", "Telekomünikasyon",
           "Sigorta Aracılık", "Finansal Kiralama", "Faktoring", "Catering", "Peyzaj", "Geri Dönüşüm",
           "Atık Yönetimi", "Laboratuvar Hizmetleri", "Tıbbi Cihaz", "Tercüme", "Basım", "Film Yapım",
           "Prodüksiyon", "Pazarlama Hizmetleri", "Bilgi Teknolojileri", "Haberleşme", "Sulama",
           "Gübre", "Tohumculuk", "Balıkçılık", "Arıcılık", "Çay", "Fındık", "Pamuk", "İplik"]
# What Turkish firm names put between the sectors and the legal form.
TRADE_TAILS = ["Sanayi ve Ticaret", "San. ve Tic.", "Sanayi Ticaret", "San. Tic.", "Ticaret", "Tic.",
               "İç ve Dış Ticaret", "İthalat İhracat", "İth. İhr.", "Hizmetleri", "Sanayi"]
FIRM_FORMS = ["A.Ş.", "A.Ş.", "Ltd. Şti.", "Ltd. Şti.", "Ltd.Şti.", "Limited Şirketi", "Anonim Şirketi",
              "Koll. Şti.", "Kollektif Şirketi"]
# Partnerships of the professions, around one or two surnames.
PRACTICE_FORMS = ["%s & %s Hukuk Bürosu", "%s Hukuk Bürosu", "%s & Ortakları Avukatlık Ortaklığı",
                  "%s Avukatlık Ortaklığı", "%s Hukuk ve Danışmanlık", "%s & %s Avukatlık Bürosu",
                  "%s Mali Müşavirlik", "%s Yeminli Mali Müşavirlik Ltd. Şti.",
                  "%s Bağımsız Denetim ve YMM A.Ş.", "%s Gayrimenkul Değerleme A.Ş.",
                  "%s Mimarlık ve Mühendislik", "%s & %s Mimarlık"]
# Symbols the word-piece vocabulary does not hold, as PDFs put them between the parts of a
# contact line, a signature or a list; each is one unknown piece and stays outside a span.
EDGE_SYMBOLS = [" · ", " | ", " • ", " – ", " — ", " ▪ ", " / "]
# Job titles of signature blocks in other languages.
EN_ROLES = ["Purchasing Manager", "Sales Director", "Project Manager", "Managing Director", "CEO",
            "Head of Operations", "Account Manager", "Export Manager", "Logistics Coordinator",
            "Geschäftsführer", "Vertriebsleiter", "Directeur commercial", "Responsabile acquisti"]
# Words that open firm names besides surnames and provinces.
FIRM_LEADS = ["Trakya", "Ege", "Marmara", "Karadeniz", "Akdeniz", "Anadolu", "Toros", "Yıldız", "Güneş",
              "Umut", "Özgür", "Birlik", "Doğuş", "Atlas", "Mavi", "Yeşil", "Altın", "Kartal", "Şahin"]
# Words that open the names of bodies, and heads of bodies besides those of the long names.
ORG_WORD_LEADS = ["Devlet", "Milli", "Ulusal", "Kişisel", "Mali", "Demokratik", "Sosyal", "Genel", "Merkezi",
                  "Yerel", "Bölgesel", "Özel", "Kamu", "Halk", "Türkiye", "Türk", "Uluslararası", "Bağımsız"]
ORG_WORD_HEADS = [h for h in ORG_LONG_HEADS if "." not in h] + [
    "Teşkilatı", "Partisi", "Heyeti", "Orkestrası", "Topluluğu", "Korosu", "Tiyatrosu", "Kulübü",
    "Servisi", "Fonu", "Bankası", "Şirketi", "İdaresi"]
