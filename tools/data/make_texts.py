#!/usr/bin/env python3
"""Writes every player-facing text (language.json), the hero names (names.json) and the intro script (intro.json)."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_tables  # noqa: E402  (product ids live with the numbers)

DATA = make_tables.DATA

# ---- products: kiosk -> 30 names by level (English, Korean) --------------------------------
PRODUCTS = {
    1: [  # weapon smith; ids decide the sword style, so heavy blades sit on the heavy ids
        ("Practice Sword", "연습용 목검"), ("Rusty Shortsword", "녹슨 숏소드"), ("Iron Shortsword", "무쇠 숏소드"),
        ("Soldier's Sword", "병사의 검"), ("Steel Arming Sword", "강철 기사검"), ("Broadsword", "브로드소드"),
        ("Bastard Sword", "바스타드 소드"), ("Silver Sabre", "은빛 세이버"), ("Duelist's Rapier", "결투가의 레이피어"),
        ("Runed Longsword", "룬 새긴 롱소드"), ("Frostbite Blade", "동상 걸린 검"), ("Emberfang", "불씨송곳니"),
        ("Knight-Captain's Sword", "기사단장의 검"), ("Moonsilver Scimitar", "은월 시미터"),
        ("Stormcaller Blade", "폭풍을 부르는 검"), ("Ogre-Splitter", "오우거 쪼개기"),
        ("Thornwood Falchion", "가시나무 팰치온"), ("Greatsword of the Vale", "골짜기의 양손검"),
        ("Sunforged Sword", "태양에서 벼린 검"), ("Dragonbone Claymore", "용뼈 클레이모어"),
        ("Giantsbane", "거인 잡는 칼"), ("Obsidian Executioner", "흑요석 처형검"), ("Tidebreaker", "파도 가르개"),
        ("Starfall Greatblade", "별똥별 대검"), ("Wyrmking's Fang", "용왕의 송곳니"), ("Voidsteel Cleaver", "공허강철 대도"),
        ("Kingmaker", "왕을 만드는 검"), ("Whispering Blade", "속삭이는 검"), ("Twin-Moon Sabre", "쌍달 세이버"),
        ("Last Light of Quorvandell", "쿼반델의 마지막 빛"),
    ],
    2: [  # armory; level L dresses the hero in outfit set L - 1
        ("Patched Tunic", "기운 튜닉"), ("Linen Shirt", "리넨 셔츠"), ("Traveler's Coat", "여행자 코트"),
        ("Blue Traveler's Coat", "푸른 여행자 코트"), ("Red Traveler's Coat", "붉은 여행자 코트"),
        ("Forest Traveler's Coat", "숲빛 여행자 코트"), ("Quilted Gambeson", "누빔 갬비슨"),
        ("Leather Jerkin", "가죽 조끼"), ("Hunter's Leathers", "사냥꾼 가죽옷"), ("Studded Leather", "징 박힌 가죽 갑옷"),
        ("Studded Leather (Dusk)", "징 박힌 가죽 갑옷 (황혼)"), ("Studded Leather (Ember)", "징 박힌 가죽 갑옷 (불씨)"),
        ("Studded Leather (Moss)", "징 박힌 가죽 갑옷 (이끼)"), ("Ranger's Brigandine", "레인저 브리건딘"),
        ("Night Brigandine", "밤빛 브리건딘"), ("Royal Brigandine", "왕실 브리건딘"), ("Ring Mail", "링 메일"),
        ("Chain Shirt", "사슬 셔츠"), ("Chain Hauberk", "사슬 호버크"), ("Knight's Mail", "기사의 사슬 갑옷"),
        ("Silver Knight's Mail", "은기사의 사슬 갑옷"), ("Gold Knight's Mail", "금기사의 사슬 갑옷"),
        ("Iron Breastplate", "철 흉갑"), ("Steel Plate", "강철 판금 갑옷"), ("Paladin Plate", "성기사 판금 갑옷"),
        ("Warlord Plate", "군주의 판금 갑옷"), ("Starweave Armor", "별실로 짠 갑옷"), ("Dragonscale Armor", "용비늘 갑옷"),
        ("Phoenix Armor", "불사조 갑옷"), ("Armor of the First Hero", "최초의 용사 갑옷"),
    ],
    3: [  # archery; levels 3, 13, 17, 20 and 25 are crossbows
        ("Willow Shortbow", "버드나무 단궁"), ("Hunting Bow", "사냥용 활"), ("Hand Crossbow", "손석궁"),
        ("Yew Longbow", "주목 장궁"), ("Recurve Bow", "리커브 활"), ("Composite Bow", "합성궁"),
        ("Elmwood Warbow", "느릅나무 전투활"), ("Falcon Bow", "매의 활"), ("Ranger's Longbow", "레인저 장궁"),
        ("Whisperwind Bow", "속삭이는 바람 활"), ("Silverstring Bow", "은시위 활"), ("Thornvine Bow", "가시덩굴 활"),
        ("Heavy Crossbow", "무거운 석궁"), ("Moonlit Bow", "달빛 활"), ("Stormstring Bow", "폭풍시위 활"),
        ("Elven Greatbow", "엘프 대궁"), ("Repeating Crossbow", "연발 석궁"), ("Sunfeather Bow", "햇깃 활"),
        ("Frostwing Bow", "서리날개 활"), ("Siege Arbalest", "공성 석궁"), ("Wyvern Horn Bow", "와이번 뿔 활"),
        ("Comet Bow", "혜성 활"), ("Spiritwood Bow", "정령나무 활"), ("Bow of Nine Winds", "아홉 바람의 활"),
        ("Dragonjaw Crossbow", "용턱 석궁"), ("Starshot Bow", "별을 쏘는 활"), ("Aurora Bow", "오로라 활"),
        ("Skypiercer", "하늘 꿰뚫개"), ("Eclipse Bow", "일식의 활"), ("Bow of the Dawn King", "새벽왕의 활"),
    ],
    4: [  # kitchen
        ("Plain Bread Roll", "그냥 빵"), ("Cheese Toast", "치즈 토스트"), ("Mushroom Soup", "버섯 수프"),
        ("Egg Sandwich", "달걀 샌드위치"), ("Meat Skewer", "고기 꼬치"), ("Pumpkin Pie", "호박 파이"),
        ("Fisherman's Stew", "어부의 스튜"), ("Roast Drumstick", "닭다리 구이"), ("Hero's Lunchbox", "용사 도시락"),
        ("Sausage Platter", "소시지 모둠"), ("Honey-Glazed Ham", "꿀 바른 햄"), ("Cave Crab Boil", "동굴 게찜"),
        ("Giant Omelette", "거인 오믈렛"), ("Dungeon Curry", "던전 카레"), ("Boar Roast", "멧돼지 통구이"),
        ("Seafood Paella", "해물 파에야"), ("Slime Jelly Pudding", "슬라임 젤리 푸딩"), ("Wyvern Steak", "와이번 스테이크"),
        ("Golden Dumplings", "황금 만두"), ("Feast Pie", "잔치 파이"), ("Kraken Calamari", "크라켄 오징어튀김"),
        ("Dragon Pepper Stew", "용고추 스튜"), ("Phoenix Egg Fried Rice", "불사조알 볶음밥"),
        ("Griffin Drumstick", "그리핀 다리 구이"), ("Royal Banquet Tray", "임금님 수라상"),
        ("Starlight Sushi", "별빛 초밥"), ("Behemoth Burger", "베헤모스 버거"), ("Hundred-Spice Hotpot", "백 가지 향신료 전골"),
        ("Moonfruit Tart", "달과일 타르트"), ("Legendary Full Course", "전설의 풀코스"),
    ],
    5: [  # alchemy
        ("Tiny Red Potion", "꼬마 빨간 물약"), ("Red Potion", "빨간 물약"), ("Blue Potion", "파란 물약"),
        ("Antidote", "해독제"), ("Stamina Tonic", "기력 강장제"), ("Big Red Potion", "큰 빨간 물약"),
        ("Big Blue Potion", "큰 파란 물약"), ("Potion of Courage", "용기의 물약"), ("Swiftness Draught", "신속의 물약"),
        ("Elixir of Iron Skin", "무쇠 피부 영약"), ("Bottled Sunshine", "병에 담은 햇살"),
        ("Giant Strength Potion", "거인의 힘 물약"), ("Night-Eye Philter", "밤눈 물약"), ("Fire-Breath Tonic", "불숨 강장제"),
        ("Greater Healing Potion", "상급 치유 물약"), ("Elixir of Luck", "행운의 영약"), ("Moon Dew", "달이슬"),
        ("Dragon Blood Draught", "용의 피 물약"), ("Invisibility Potion (Mostly)", "투명 물약 (거의)"),
        ("Grand Elixir", "대영약"), ("Phoenix Tears", "불사조의 눈물"), ("Starlight Essence", "별빛 정수"),
        ("Second Wind Potion", "재기의 물약"), ("Liquid Thunder", "액체 천둥"), ("Time-Slip Tonic", "시간 미끄럼 강장제"),
        ("Elixir of Heroes", "영웅의 영약"), ("Sage's Draught", "현자의 물약"), ("Ambrosia", "암브로시아"),
        ("Bottled Aurora", "병에 담은 오로라"), ("Elixir of Eternity", "영원의 영약"),
    ],
    6: [  # ice cream
        ("Vanilla Cone", "바닐라 콘"), ("Strawberry Cone", "딸기 콘"), ("Chocolate Cone", "초코 콘"),
        ("Mint Chip Cup", "민트초코 컵"), ("Double Scoop", "더블 스쿱"), ("Melon Sorbet", "멜론 셔벗"),
        ("Honey Milk Swirl", "꿀우유 소프트콘"), ("Berry Parfait", "베리 파르페"), ("Cookie Sandwich", "쿠키 샌드"),
        ("Triple Tower", "트리플 타워"), ("Frost Mage Slush", "서리 마법사 슬러시"), ("Lava Fudge Sundae", "용암 퍼지 선데"),
        ("Cloud Cotton Cone", "구름솜 콘"), ("Rainbow Sherbet", "무지개 셔벗"), ("Dungeon Rocky Road", "던전 록키로드"),
        ("Moonmilk Gelato", "달우유 젤라토"), ("Slime Soda Float", "슬라임 소다 플로트"), ("Starberry Sundae", "별딸기 선데"),
        ("Sky Whale Bingsu", "하늘고래 빙수"), ("Frozen Fireball", "얼린 화염구"), ("Glacier Banana Split", "빙하 바나나 스플릿"),
        ("Unicorn Swirl", "유니콘 소용돌이콘"), ("Dragon's Breath Cone", "용의 입김 콘"), ("Aurora Bingsu", "오로라 빙수"),
        ("Comet Crunch", "혜성 크런치"), ("Frost Giant's Bowl", "서리거인의 대접"), ("Phoenix Flambe Cone", "불사조 플람베 콘"),
        ("Celestial Parfait", "천상의 파르페"), ("Twelve-Scoop Tower", "열두 스쿱 탑"), ("Eternal Winter Sundae", "영원한 겨울 선데"),
    ],
}

# ---- upgrades by ID: (name EN, name KR, description EN, description KR) ---------------------
UPGRADES = [
    ("Bigger Workshop", "작업대 넓히기", "Room for one more product in the workshop.", "작업대에 상품 자리가 하나 더 생겨요."),
    ("Extra Counter", "판매대 추가", "One more sale slot for eager heroes.", "용사들이 줄 설 판매 칸이 하나 더 생겨요."),
    ("Haggling Lessons", "흥정 수업", "Suppliers give you a better deal on every recipe.", "모든 레시피를 더 싸게 사요."),
    ("Faster Hands", "손놀림 강화", "Sold goods are back on the counter sooner.", "팔린 상품이 더 빨리 다시 채워져요."),
    ("Fancy Price Tags", "고급 가격표", "Heroes happily pay more for every sale.", "용사들이 기꺼이 더 비싸게 사 가요."),
    ("Master's Touch", "장인의 손길", "Every product counts as higher level, so heroes grow faster.",
     "모든 상품의 레벨이 올라가서 용사들이 더 쑥쑥 자라요."),
    ("Gift Basket", "선물 바구니", "More free products can pile up while you are busy.", "바쁜 동안 무료 상품이 더 많이 쌓여요."),
    ("Storage Yard Expansion", "창고 증축", "60 more boxes: one more hour of sales while you are away.",
     "상자 60개 추가: 자리를 비운 동안 한 시간 더 팔아요."),
    ("Grand Gate", "웅장한 정문", "Heroes pay more for the entrance ticket.", "용사들이 입장료를 더 내요."),
    ("Tax Office", "세무소", "Take a bigger cut of the gold heroes carry home.", "용사들이 들고 가는 골드에서 세금을 더 걷어요."),
    ("Training Yard", "훈련장", "New heroes show up already a few levels stronger.", "새 용사가 몇 레벨 더 높게 찾아와요."),
    ("Welcome Mat", "환영 매트", "Heroes wipe their boots and smile a little wider.", "용사들이 신발을 털고 조금 더 환하게 웃어요."),
    ("Signposts", "이정표", "Heroes find the market sooner.", "용사들이 시장을 더 빨리 찾아와요."),
    ("Vending Machine", "자판기", "Keeps selling while you are away: a bonus on offline earnings.",
     "자리를 비운 동안에도 팔아요: 오프라인 수익 보너스."),
]

# ---- trophies by TrophyType: (title EN, title KR, description EN, description KR) ------------
TROPHIES = [
    ("Dungeon Guide", "던전 안내원", "Heroes sent into the dungeon", "던전에 들여보낸 용사"),
    ("Hard Landing", "험한 착지", "Heroes who hit the ground hard", "땅에 세게 떨어진 용사"),
    ("Shakedown", "탈탈 털기", "Gold shaken out of heroes", "용사에게서 털어낸 골드"),
    ("Mad Alchemist", "미친 연금술사", "Hero levels gained from potions", "물약으로 오른 용사 레벨"),
    ("Blade Dealer", "칼 장수", "Hero levels gained from weapons and ice cream", "무기와 아이스크림으로 오른 용사 레벨"),
    ("Bullseye", "명중", "Hero levels gained from bows", "활로 오른 용사 레벨"),
    ("Tailor of Steel", "강철 재단사", "Hero levels gained from armor", "방어구로 오른 용사 레벨"),
    ("Full Bellies", "배부른 용사들", "Hero levels gained from meals", "요리로 오른 용사 레벨"),
    ("Town Crier", "동네 홍보대장", "Promotions started", "시작한 홍보"),
    ("Gold Rush", "골드 러시", "Gold earned", "벌어들인 골드"),
    ("Monster Hunter", "몬스터 사냥꾼", "Monsters beaten and chests cracked", "물리친 몬스터와 연 상자"),
    ("Open for Business", "영업 중", "Hours spent running the market", "시장을 운영한 시간"),
    ("Rise and Shine", "일어나세요!", "Dozing employees woken up", "깨운 조는 직원"),
    ("Master Merger", "합성의 달인", "Products merged", "합성한 상품"),
]

# ---- lands: (name EN, name KR, description EN, description KR) -----------------------------
LANDS = [
    ("Mossy Hollow", "이끼 골짜기",
     "A sleepy valley with a grumpy dungeon. Perfect for a first market.",
     "심술궂은 던전이 있는 조용한 골짜기. 첫 가게를 열기에 딱이에요."),
    ("Amberfield Crossing", "호박빛 들판",
     "Golden fields and busy roads. Heroes here spend freely, and suppliers know it.",
     "황금빛 들판과 북적이는 길. 용사들은 돈을 잘 쓰고, 상인들도 그걸 알아요."),
    ("Sunspire Coast", "햇탑 해안",
     "Sea breeze, salty heroes and treasure washed up with every tide.",
     "바닷바람, 짭짤한 용사들, 파도마다 밀려오는 보물."),
    ("Duskwood", "황혼숲",
     "The sun never quite rises here. The monsters like it that way, and so does business.",
     "해가 제대로 뜨는 법이 없는 숲. 몬스터도 좋아하고, 장사도 잘돼요."),
    ("Glowcap Caverns", "빛버섯 동굴",
     "A market underground, lit by glowing mushrooms. Mind your head.",
     "빛나는 버섯이 밝히는 지하 시장. 머리 조심하세요."),
    ("Cloudpeak Heights", "구름봉 고원",
     "Above the clouds, where only the toughest heroes climb and the richest ones shop.",
     "구름 위 고원. 가장 강한 용사만 올라오고, 가장 부자인 용사만 장을 봐요."),
    ("The Starless Deep", "별 없는 심연",
     "The deepest dungeon of all. Legends shop here, and legends pay in legends.",
     "가장 깊은 던전. 전설들이 장을 보고, 전설다운 값을 치러요."),
]

# ---- tutorial steps 0-30 (some steps only wait for the player and never show their line) -----
TUTORIAL = [
    ("Welcome, boss! A dungeon just opened next door and heroes are already lining up.\nLet's build them a market!",
     "어서 오세요, 사장님! 바로 옆에 던전이 열렸고 용사들이 벌써 줄을 섰어요.\n시장을 차려 볼까요?"),
    ("First, open the weapon smith.\nTap the button to build it.", "먼저 무기 대장간을 열어요.\n버튼을 눌러 지어 주세요."),
    ("Your first kiosk! And look, a free sword to get you started.", "첫 가게 완성! 게다가 시작 선물로 검도 하나 왔어요."),
    ("Products you own wait in the workshop, the lower shelf.", "가진 상품은 아래쪽 작업대에서 기다려요."),
    ("Heroes only buy what is on the counter, the row on top.", "용사들은 위쪽 판매대에 놓인 것만 사 가요."),
    ("A product on the counter sells again and again, one hero at a time.",
     "판매대에 올린 상품은 용사가 올 때마다 계속 팔려요."),
    ("Drag the sword from the workshop onto the counter.", "작업대의 검을 판매대로 끌어다 놓으세요."),
    ("Here comes a customer!", "손님이 와요!"),
    ("Sold! The gold is yours, and the hero grew stronger from the purchase.",
     "팔렸어요! 골드는 사장님 몫이고, 용사는 산 물건만큼 강해졌어요."),
    ("After each sale a product needs a moment to restock. Watch its little clock.",
     "팔린 상품은 다시 채워질 때까지 잠깐 기다려야 해요. 작은 시계를 보세요."),
    ("Better products sell for more. Let's make one!", "좋은 상품일수록 비싸게 팔려요. 하나 만들어 볼까요?"),
    ("Tap the sword on the counter to bring it back to the workshop.", "판매대의 검을 눌러 작업대로 돌려놓으세요."),
    ("Now buy one more sword with the quick-buy button.", "이제 바로 구매 버튼으로 검을 하나 더 사요."),
    ("Drag one sword onto the other. Two of a kind make something better!",
     "검 하나를 다른 검 위에 끌어다 놓으세요. 같은 것 둘이 모이면 더 좋은 게 돼요!"),
    ("A brand-new product! Close the window when you are done admiring it.", "새 상품이에요! 실컷 감상했으면 창을 닫아 주세요."),
    ("Merging unlocks new recipes and rewards. Keep merging to grow your kiosks.",
     "합성하면 새 레시피와 보상이 열려요. 계속 합성해서 가게를 키워요."),
    ("Now, where do heroes go after shopping?", "그럼 용사들은 쇼핑을 마치고 어디로 갈까요?"),
    ("Straight into the dungeon next door! Four heroes make one party.", "바로 옆 던전으로 가요! 용사 넷이 모이면 파티가 돼요."),
    ("Waiting for a party of four...", "파티원 넷을 기다리는 중..."),
    ("A full party! Tap to send them into the dungeon.", "파티가 꽉 찼어요! 눌러서 던전으로 보내세요."),
    ("Heroes fight monsters, open chests and step on traps until they run out of stamina.",
     "용사들은 체력이 바닥날 때까지 몬스터와 싸우고, 상자를 열고, 함정도 밟아요."),
    ("Look, they want a snack! A fed party brings back twice the gold.",
     "어머, 간식을 찾네요! 배부른 파티는 골드를 두 배로 가져와요."),
    ("This one is on the house. Drag it onto the party.", "이번 간식은 서비스예요. 파티에게 끌어다 주세요."),
    ("Yum! Happy heroes, double gold.", "냠냠! 행복한 용사, 두 배의 골드."),
    ("When the party is worn out, they come back carrying everything they found.",
     "지친 파티는 찾은 걸 몽땅 들고 돌아와요."),
    ("Waiting for the party to come back...", "파티가 돌아오기를 기다리는 중..."),
    ("Here they come!", "돌아와요!"),
    ("On the way home, heroes pay a tax on the gold they carry. It goes straight to you.",
     "집에 가는 길에 용사들은 들고 가는 골드에 세금을 내요. 그건 바로 사장님 몫이에요."),
    ("But this one is sneaking off with way too much. Let's help him share!",
     "그런데 이 용사는 너무 많이 챙겨 가네요. 나눠 갖게 도와줄까요?"),
    ("Grab a hero and shake: coins fall out! Throwing them is allowed, too.",
     "용사를 잡고 흔들면 동전이 떨어져요! 던져도 괜찮아요."),
    ("That's the market! Open more kiosks, merge better products and become the richest boss by the dungeon. Good luck!",
     "이게 시장이에요! 가게를 더 열고, 더 좋은 상품을 합성해서 던전 옆 최고의 부자 사장님이 되어 보세요. 행운을 빌어요!"),
]

# ---- hero reviews, by stars (0-5), six each ---------------------------------------------------
REVIEWS = [
    [("Worst market ever. The dungeon was nicer.", "최악의 시장. 던전이 더 친절했음."),
     ("I came for a sword and left with a sigh.", "검 사러 왔다가 한숨만 사 감."),
     ("Zero stars. Would give negative if allowed.", "별 0개. 가능하면 마이너스 주고 싶음."),
     ("Nothing was on sale. I bought a rock outside instead.", "살 게 없어서 밖에서 돌멩이 주움."),
     ("The rabbit stared at me. I did not like it.", "토끼가 나를 노려봄. 기분 별로."),
     ("My mom would not shop here.", "우리 엄마라면 여기서 장 안 봄.")],
    [("Expensive and the line was long.", "비싸고 줄도 길었음."),
     ("The ice cream melted before I paid.", "계산하기 전에 아이스크림이 녹음."),
     ("One star for the nice weather.", "날씨가 좋아서 별 하나."),
     ("Got shaken upside down by the owner. Rude.", "사장님이 나를 거꾸로 흔들었음. 무례함."),
     ("My armor squeaks. Loudly.", "갑옷에서 삐걱 소리가 남. 크게."),
     ("The potion tasted like socks.", "물약에서 양말 맛이 남.")],
    [("Okay-ish. The bread was bread.", "그럭저럭. 빵은 빵이었음."),
     ("Decent bow, terrible parking.", "활은 괜찮은데 주차가 최악."),
     ("I expected more from a market this close to a dungeon.", "던전 바로 옆 시장치곤 아쉬움."),
     ("The sword is fine. The sheath is not included?!", "검은 괜찮음. 칼집은 별도라고?!"),
     ("Two stars, one for each snack I ate.", "먹은 간식 개수만큼 별 두 개."),
     ("Could be worse. Could be the dungeon.", "더 나쁠 수도 있었음. 던전처럼.")],
    [("Solid shopping trip. I'll be back.", "무난한 쇼핑. 또 올게요."),
     ("Good armor, fair price, friendly frog.", "좋은 갑옷, 적당한 가격, 친절한 개구리."),
     ("The curry gave me courage. And hiccups.", "카레 먹고 용기가 생김. 딸꾹질도."),
     ("Nice stuff, but the tax on the way out stings.", "물건은 좋은데 나갈 때 세금이 좀 아픔."),
     ("Three stars. My party says four, but they were hungry.", "별 세 개. 우리 파티는 네 개라는데, 배고파서 그런 듯."),
     ("Did my shopping, fought a slime. Good day.", "장 보고 슬라임 잡음. 좋은 하루.")],
    [("Great market! My new sword has a name now.", "훌륭한 시장! 새 검에 이름도 지어 줬어요."),
     ("Fast service, tasty stew, happy hero.", "빠른 서비스, 맛있는 스튜, 행복한 용사."),
     ("Leveled up three times before lunch!", "점심 전에 레벨이 세 번이나 올랐어요!"),
     ("Best ice cream this side of the dungeon.", "던전 이쪽 동네에선 최고의 아이스크림."),
     ("The potions actually work. Suspicious, but great.", "물약이 진짜 효과가 있음. 수상하지만 최고."),
     ("Four stars. Saving the fifth for the next visit.", "별 넷. 하나는 다음 방문을 위해 아껴 둠.")],
    [("Perfect! I'd live here if the dungeon allowed it.", "완벽해요! 던전만 허락하면 여기서 살래요."),
     ("Five stars! My whole guild is coming tomorrow.", "별 다섯! 내일 우리 길드 전체가 올 거예요."),
     ("I came in a nobody and left a legend.", "평범하게 들어와서 전설이 되어 나감."),
     ("Even the monsters asked where I got my gear.", "몬스터들도 내 장비 어디서 샀냐고 물어봄."),
     ("The owner is a genius. The rabbit too.", "사장님은 천재. 토끼도."),
     ("Ten out of ten, would get robbed again.", "10점 만점에 10점. 또 털려도 좋음.")],
]

# ---- keys the game logic names, and the fixed labels of the screens --------------------------
# A text that counts something has its singular under the same key with "_One", shown for a count of 1.
KEYS = {
    "LANGUAGE_NAME": ("English", "한국어"),
    # alarms
    "Alarm_Welcome": ("Welcome back, boss! The market missed you.", "어서 오세요, 사장님! 시장이 사장님을 기다렸어요."),
    "Alarm_Welcome_First": ("Welcome, boss! Your market by the dungeon is open.", "환영해요, 사장님! 던전 옆에 사장님의 시장이 문을 열었어요."),
    "Alarm_Fly_Box": ("A gift box is flying by! Tap it quick!", "선물 상자가 날아가요! 얼른 눌러요!"),
    "Alarm_BuildStore": ("A new kiosk is open for business!", "새 가게가 문을 열었어요!"),
    "Alarm_BuildUpgrade": ("A kiosk got a makeover!", "가게가 새 단장을 했어요!"),
    "Alarm_YardFull": ("The storage yard is full.", "창고가 꽉 찼어요."),
    "Alarm_Cheap_Start": ("Bargain sale! Recipes are half price for 30 minutes.", "반짝 세일! 30분 동안 레시피가 반값이에요."),
    "Alarm_Cheap_End": ("The bargain sale is over.", "반짝 세일이 끝났어요."),
    "Alarm_Leaflet_Start": ("Leaflets are out! Heroes come twice as often.", "전단지를 뿌렸어요! 용사가 두 배로 자주 와요."),
    "Alarm_Leaflet_End": ("The leaflets blew away. Back to normal.", "전단지가 다 날아갔어요. 원래대로 돌아와요."),
    "Alarm_Guild": ("A guild of twenty heroes is marching in!", "용사 스무 명의 길드가 행진해 와요!"),
    "Alarm_Rich_Hero": ("A giant hero came out loaded with gold!", "골드를 잔뜩 든 거대 용사가 나왔어요!"),
    "Alarm_Small_Hero": ("A curse in the dungeon is shrinking heroes!", "던전의 저주로 용사들이 작아지고 있어요!"),
    "Alarm_Party": ("A party of four has arrived!", "4인 파티가 도착했어요!"),
    # offline earnings
    "Offline_Earning_Des": ("While you were away, the market sold from {0} boxes.",
                            "자리를 비운 동안 상자 {0}개만큼 팔았어요."),
    "Offline_Earning_Des_One": ("While you were away, the market sold from {0} box.",
                                "자리를 비운 동안 상자 {0}개만큼 팔았어요."),
    "Offline_Earn_Des_No_Box": ("The storage yard ran out of boxes! Expand it to sell for longer.",
                                "창고의 상자가 바닥났어요! 창고를 넓히면 더 오래 팔 수 있어요."),
    # lands
    "Earning_Bonus": ("Earnings +{0}%", "수익 +{0}%"),
    "Next_Dungeon_Value": ("Goal", "목표"),
    "Current_Dungeon_Value": ("Earned here", "이곳에서 번 골드"),
    "Dungeon_Change": ("Move the whole market to this land?\nKiosks, recipes and upgrades start over, but gold flows much faster there.",
                       "시장을 통째로 이 영지로 옮길까요?\n가게, 레시피, 업그레이드는 처음부터지만 골드는 훨씬 잘 벌려요."),
    "Honor_Reset_Popup": ("Retire and start over in the first land?\nYour honor turns into fame: all earnings +{0}%.",
                          "은퇴하고 첫 영지에서 다시 시작할까요?\n명예가 명성이 되어 모든 수익이 +{0}% 돼요."),
    # statistics page labels (each names the figure shown beside it)
    "Total_Revenue": ("Total revenue", "총 수익"),
    "Buy_recipe": ("Gold shaken out", "털어낸 골드"),
    "Hero_VAT": ("Gold spent", "쓴 골드"),
    "Total_Visitors": ("Dungeon visitors", "던전 방문 용사"),
    "Hero_Throwing": ("Hard landings", "험한 착지"),
    "Upgrade_Count": ("Upgrades bought", "구매한 업그레이드"),
    "Monsters_Killed": ("Monsters beaten", "물리친 몬스터"),
    "Hero_Level_Up": ("Hero levels gained", "오른 용사 레벨"),
    "Product_Merge": ("Products merged", "합성한 상품"),
    # messages
    "Craft_Slot_Full": ("The workshop is full!", "작업대가 꽉 찼어요!"),
    "Not_Enough_Gem": ("Not enough gems.\nTrophies, daily rewards and gift boxes give you more.",
                       "보석이 부족해요.\n트로피, 출석 보상, 선물 상자로 모을 수 있어요."),
    "Not_Enough_Feed": ("You're out of that snack. Visit the store?", "그 간식이 다 떨어졌어요. 상점에 가 볼까요?"),
    "Not_Enough_C_Ticket": ("Not enough costume tickets. Visit the store?", "의상 티켓이 부족해요. 상점에 가 볼까요?"),
    "Buy_Succ": ("Purchase complete!", "구매 완료!"),
    "Remaining_Time": ("Time left", "남은 시간"),
    "Today_Dungeon": ("Today: {0} reviews", "오늘: 리뷰 {0}개"),
    "Today_Dungeon_One": ("Today: {0} review", "오늘: 리뷰 {0}개"),
    "Yesterday_Dungeon": ("Yesterday: {0} reviews", "어제: 리뷰 {0}개"),
    "Yesterday_Dungeon_One": ("Yesterday: {0} review", "어제: 리뷰 {0}개"),
    # cloud save
    "Warning_Save_Upload": ("Upload this device's progress to the cloud?\nThe cloud copy will be replaced.",
                            "이 기기의 진행 상황을 클라우드에 올릴까요?\n클라우드에 있던 저장은 덮어써져요."),
    "Warning_Save_Download": ("Load the cloud save onto this device?\nProgress on this device will be replaced.",
                              "클라우드 저장을 이 기기로 불러올까요?\n이 기기의 진행 상황은 덮어써져요."),
    "Succ_Save_Upload": ("Saved to the cloud!", "클라우드에 저장했어요!"),
    "Succ_Save_Download": ("Cloud save loaded!", "클라우드 저장을 불러왔어요!"),
    "Restart_App": ("The game will restart now.", "이제 게임을 다시 시작할게요."),
    "No_Server_Data": ("No cloud save found.", "클라우드 저장이 없어요."),
    "Firebase_Error": ("Couldn't reach the cloud. Please try again later.", "클라우드에 연결하지 못했어요. 잠시 후 다시 시도해 주세요."),
    "Cloud_Newer_Elsewhere": ("Another device saved to the cloud after this copy was read.\nRead the newer copy first?",
                              "이 저장을 읽은 뒤에 다른 기기가 클라우드에 저장했어요.\n새 저장을 먼저 읽어 올까요?"),
    "Cloud_Restore_Behind": ("The cloud copy has been played for less time than this device.\nReplace this device's progress with it anyway?",
                             "클라우드 저장은 이 기기보다 플레이 시간이 짧아요.\n그래도 이 기기의 진행 상황을 바꿀까요?"),
    # employees ("Employee" is followed directly by the employee's number)
    "Employee": ("Employee ", "직원 "),
    "Owner": ("Owner", "사장님"),
    "Employee_Skill_0": ("Keeps the counter spotless and the customers smiling.", "판매대는 반짝반짝, 손님은 싱글벙글."),
    "Employee_Skill_1": ("Restocks the shelves at lightning speed (when awake).", "깨어 있을 땐 번개처럼 진열해요."),
    "Employee_Skill_2": ("Haggles like a dragon guarding its gold.", "금을 지키는 용처럼 흥정해요."),
}

UI = {
    # names of places on the street
    "UI_InfoCenter": ("Info Center", "안내소"),
    "UI_Kiosk_1": ("Weapon Smith", "무기 대장간"),
    "UI_Kiosk_2": ("Armory", "방어구점"),
    "UI_Kiosk_3": ("Archery", "활 공방"),
    "UI_Kiosk_4": ("Kitchen", "주방"),
    "UI_Kiosk_5": ("Alchemy", "연금술 공방"),
    "UI_Kiosk_6": ("Ice Cream", "아이스크림 가게"),
    "UI_StorageYard": ("Storage Yard", "창고"),
    "UI_Dungeon": ("Dungeon", "던전"),
    # top bar
    "UI_Gold": ("Gold", "골드"),
    "UI_Gem": ("Gems", "보석"),
    # kiosk menu
    "UI_Tab_Products": ("Workshop", "작업대"),
    "UI_Tab_Recipes": ("Recipes", "레시피"),
    "UI_Tab_Upgrades": ("Upgrades", "업그레이드"),
    "UI_Kiosk_Closed": ("This kiosk isn't open yet.", "아직 문을 열지 않은 가게예요."),
    "UI_Kiosk_Open": ("Open", "열기"),
    "UI_Counter": ("Counter", "판매대"),
    "UI_Free": ("Free", "무료"),
    "UI_QuickBuy": ("Quick buy", "바로 구매"),
    "UI_Trash": ("Trash", "버리기"),
    "UI_Buy": ("Buy", "구매"),
    "UI_Max": ("MAX", "MAX"),
    "UI_Sell_Price": ("Sells for", "판매가"),
    "UI_Price": ("Price", "가격"),
    "UI_Unlock_At": ("Unlocks at base level", "기본 레벨 달성 시 해금"),
    # info center
    "UI_Tab_Entrance": ("Entrance", "입구"),
    "UI_Tab_Promotion": ("Promotion", "홍보"),
    "UI_Tab_Facilities": ("Facilities", "시설"),
    "UI_Ticket_Price": ("Ticket price", "입장료"),
    "UI_Free_Pass": ("Free pass", "무료 입장권"),
    "UI_Free_Pass_Des": ("Call in a hero right now. Passes refill by themselves.", "지금 바로 용사를 불러요. 입장권은 저절로 채워져요."),
    "UI_Trophy": ("Trophies", "트로피"),
    "UI_Lands": ("Lands", "영지"),
    "UI_VAT": ("VAT", "세금"),
    "UI_Promo_0": ("Leaflets", "전단지"),
    "UI_Promo_0_Des": ("Heroes come twice as often for 10 minutes.", "10분 동안 용사가 두 배로 자주 와요."),
    "UI_Promo_1": ("Guild Invitation", "길드 초대장"),
    "UI_Promo_1_Des": ("A guild of twenty heroes visits at once.", "용사 스무 명의 길드가 한꺼번에 찾아와요."),
    "UI_Promo_2": ("Bargain Sale", "반짝 세일"),
    "UI_Promo_2_Des": ("All recipes cost half for 30 minutes.", "30분 동안 모든 레시피가 반값이에요."),
    "UI_Promo_Start": ("Start", "시작"),
    "UI_Running": ("Running", "진행 중"),
    # storage yard
    "UI_Tab_Yard": ("Yard", "창고"),
    "UI_Tab_Statistics": ("Stats", "통계"),
    "UI_Tab_Reviews": ("Reviews", "리뷰"),
    "UI_Yard_Des": ("Every box is one minute of sales while you are away.", "상자 하나는 자리를 비운 동안의 1분 판매예요."),
    "UI_Yard_Upgrade": ("Expand", "증축"),
    "UI_Boxes": ("Boxes", "상자"),
    "UI_Review_Today": ("Today", "오늘"),
    "UI_Review_Yesterday": ("Yesterday", "어제"),
    # lands popup
    "UI_Lands_Title": ("Lands", "영지"),
    "UI_Move": ("Move here", "이사하기"),
    "UI_Move_Not_Yet": ("Not yet", "아직 부족해요"),
    "UI_Resign": ("Retire", "은퇴하기"),
    "UI_Honor": ("Honor", "명예"),
    "UI_Fame": ("Fame", "명성"),
    "UI_Fame_Des": ("Retiring turns honor into fame. Every point of fame adds 0.05% to all earnings, forever.",
                    "은퇴하면 명예가 명성이 돼요. 명성 1점마다 모든 수익이 영원히 0.05%씩 올라요."),
    # trophies
    "UI_Trophy_Title": ("Trophies", "트로피"),
    "UI_Claim": ("Claim", "받기"),
    "UI_Complete": ("Complete!", "달성!"),
    # daily reward and gifts
    "UI_Daily_Title": ("Daily Reward", "출석 보상"),
    "UI_Daily_Got": ("Today's reward", "오늘의 보상"),
    "UI_Daily_Des": ("Come back every day for a new gift. Day 28 is the best one!", "매일 오면 새 선물! 28일째가 제일 좋아요!"),
    "UI_FreeGift_Title": ("A gift for you!", "선물이 도착했어요!"),
    "UI_FreeGift_Des": ("3 gems and 2 of every snack.", "보석 3개와 간식 종류별로 2개씩."),
    "UI_Get": ("Get", "받기"),
    # offline earnings
    "UI_Offline_Title": ("Welcome back!", "다시 오셨군요!"),
    "UI_Collect": ("Collect", "받기"),
    "UI_Collect_Bonus": ("Get it again", "한 번 더 받기"),
    # new product and review request
    "UI_NewProduct_Title": ("New product!", "새 상품!"),
    "UI_Reward": ("Reward", "보상"),
    "UI_Review_Title": ("Enjoying the market?", "시장이 마음에 드세요?"),
    "UI_Review_Des": ("A quick review would make our rabbit very happy.", "리뷰 하나면 우리 토끼가 무척 기뻐할 거예요."),
    "UI_Review_Ok": ("Rate now", "평가하기"),
    "UI_Review_Later": ("Later", "나중에"),
    # message boxes
    "UI_Ok": ("OK", "확인"),
    "UI_Yes": ("Yes", "예"),
    "UI_No": ("No", "아니요"),
    "UI_Close": ("Close", "닫기"),
    "UI_Cancel": ("Cancel", "취소"),
    # store
    "UI_Store_Title": ("Store", "상점"),
    "UI_Store_Gem": ("Gems", "보석"),
    "UI_Store_Feed": ("Snacks", "간식"),
    "UI_Store_Costume": ("Costume tickets", "의상 티켓"),
    "UI_Store_Gem_Des": ("Gems are earned in play: trophies, daily rewards, gift boxes and new products.",
                         "보석은 플레이로 모아요: 트로피, 출석 보상, 선물 상자, 새 상품."),
    "UI_Feed_1": ("Meat", "고기"),
    "UI_Feed_2": ("Coffee", "커피"),
    "UI_Feed_3": ("Conch", "소라고둥"),
    "UI_Feed_4": ("Book", "책"),
    "UI_Feed_Pack_S": ("Snack pack", "간식 꾸러미"),
    "UI_Feed_Pack_L": ("Feast crate", "잔치 상자"),
    # options and cloud save
    "UI_Options": ("Options", "설정"),
    "UI_Sound": ("Sound", "효과음"),
    "UI_Music": ("Music", "배경음"),
    "UI_Language": ("Language", "언어"),
    "UI_Login": ("Log in", "로그인"),
    "UI_Logout": ("Log out", "로그아웃"),
    "UI_CloudSave": ("Cloud save", "클라우드 저장"),
    "UI_Upload": ("Upload", "올리기"),
    "UI_Download": ("Download", "불러오기"),
    "UI_Local": ("This device", "이 기기"),
    "UI_Server": ("Cloud", "클라우드"),
    "UI_Version": ("Version", "버전"),
    "UI_Land": ("Land", "영지"),
    "UI_Reach": ("Furthest", "최고 영지"),
    "UI_Played": ("Played", "플레이"),
    "UI_Played_Value": ("{0}h {1}m", "{0}시간 {1}분"),
    "UI_Cloud_Unreadable": ("This copy cannot be read.", "이 저장은 읽을 수 없어요."),
    # the games service's screens
    "UI_Achievements_Title": ("Achievements", "업적"),
    "UI_Achievements_Count": ("{0} of {1} unlocked", "{1}개 중 {0}개 달성"),
    "UI_Locked": ("Locked", "잠김"),
    "UI_Leaderboards_Title": ("Leaderboards", "순위표"),
    "UI_Board_Visitors": ("Visitors", "방문객"),
    "UI_Board_Merges": ("Merges", "합성"),
    "UI_Board_My_Place": ("Your place: #{0} with {1}", "내 순위: {0}위 ({1})"),
    "UI_Board_No_Place": ("You are not on this board yet.", "아직 이 순위표에 없어요."),
    "UI_Board_Empty": ("Nobody is on this board yet.", "아직 아무도 없어요."),
    "UI_Board_No_Name": ("A hero", "이름 없는 용사"),
    "UI_Games_Loading": ("Asking the games service...", "게임 서비스에 묻는 중..."),
    "UI_Games_Unreachable": ("The games service can't be reached right now. Try again later.",
                             "지금은 게임 서비스에 연결할 수 없어요. 나중에 다시 해 보세요."),
    # employees and costumes
    "UI_Employees": ("Staff", "직원"),
    "UI_Employee_Locked": ("Hired when the kiosk grows.", "가게가 커지면 고용돼요."),
    "UI_Dress_Up": ("Dress up", "꾸미기"),
    "UI_Hair_Front": ("Bangs", "앞머리"),
    "UI_Hair_Back": ("Hair", "뒷머리"),
    "UI_Hair_Tail": ("Ponytail", "묶은 머리"),
    "UI_Face": ("Face", "얼굴"),
    "UI_Outfit": ("Outfit", "옷"),
    "UI_Color": ("Color", "색"),
    "UI_Hair_Color": ("Dye", "염색"),
    "UI_Skin_Color": ("Skin", "피부"),
    "UI_Save": ("Save", "저장"),
    "UI_Tickets": ("Tickets", "티켓"),
    # dungeon
    "UI_Party": ("Party", "파티"),
    "UI_Feed_Hint": ("Drag a snack to a hungry party.", "배고픈 파티에 간식을 끌어다 주세요."),
    # tutorial, title and intro
    "UI_Skip": ("Skip", "건너뛰기"),
    "UI_Loading": ("Loading...", "불러오는 중..."),
    "UI_Tap_To_Continue": ("Tap to continue", "터치해서 계속"),
}

# ---- the intro script ---------------------------------------------------------------------
# (Type, Character, Name key, line (EN, KR) or None, Action)
H, R, R2 = 2, 3, 4
NAME = {H: "Intro_Name_Heroine", R: "Intro_Name_Rabbit", R2: "Intro_Name_Rabbit_2"}
INTRO_NAMES = {
    "Intro_Name_Heroine": ("Elin", "엘린"),
    "Intro_Name_Rabbit": ("Pip", "핍"),
    "Intro_Name_Rabbit_2": ("Pip (hatless)", "핍 (모자 실종)"),
}
INTRO = [
    (3, 0, None, "Scene_Start"),
    (1, H, ("Here we are, Pip! The land right beside the new dungeon.", "다 왔다, 핍! 새 던전 바로 옆 땅이야."), "Normal"),
    (1, R, ("It's... mostly mud, boss.", "여긴... 거의 진흙밭인데요, 사장님."), "Normal"),
    (1, H, ("Mud with potential! Heroes will pour in here day and night.", "가능성 넘치는 진흙이지! 용사들이 밤낮으로 몰려올 거야."), "Question"),
    (1, H, ("And heroes need swords, armor, snacks...", "용사들한텐 검도, 갑옷도, 간식도 필요하잖아..."), "Talk"),
    (1, R, ("...and someone to sell them all that. Let me guess: us.", "...그걸 팔 사람도 필요하겠죠. 설마 우리?"), "Talk"),
    (2, 0, None, "Growl_Dungeon"),
    (1, H, ("W-what was that?!", "바, 방금 그거 뭐야?!"), "Surprise"),
    (1, R, ("The dungeon. It growls when it's hungry for heroes.", "던전이요. 용사가 고프면 저렇게 으르렁대요."), "Surprise"),
    (1, H, ("Well, it'll have to wait in line like everyone else.", "흥, 던전도 다른 손님처럼 줄 서서 기다리라고 해."), "Angry_1"),
    (2, 0, None, "Growl_Dungeon_2"),
    (1, R, ("My hat! Hey! Someone snatched my hat!", "내 모자! 야! 누가 내 모자 훔쳐 갔어!"), "Hat_Lost"),
    (1, H, ("A thief, on our very first day? After him!", "첫날부터 도둑이라고? 잡아!"), "Absurd"),
    (2, 0, None, "Disappear"),
    (1, H, ("Huff... huff... he's gone.", "헉... 헉... 놓쳤다."), "Sad"),
    (1, H, ("That settles it. We need a proper building, with walls and a ticket window!",
            "결심했어. 벽도 있고 매표소도 있는 제대로 된 건물이 필요해!"), "Angry"),
    (2, 0, None, "Appear"),
    (1, R, ("He got away. With my favorite hat.", "놓쳤어요. 제일 아끼는 모자였는데."), "Angry"),
    (1, H, ("Then let's build something nobody can run off with. An info center!",
            "그럼 아무도 들고 도망 못 가는 걸 짓자. 안내소!"), "Normal"),
    (2, 0, None, "Build_InfoCenter"),
    (1, R, ("Whoa. That was fast.", "우와. 엄청 빠른데요."), "Surprise"),
    (1, H, ("Every hero who walks by buys a ticket here. Step one of our market!",
            "지나가는 용사는 모두 여기서 입장권을 사는 거야. 우리 시장의 첫걸음!"), "Talk"),
    (2, 0, None, "Frog_Appear"),
    (1, H, ("...Did that frog just bellow at me?", "...저 개구리, 방금 나한테 소리 지른 거야?"), "Absurd"),
    (1, H, ("I think it wants a ticket. Our first customer!", "입장권 달라는 것 같은데. 첫 손님이다!"), "Question"),
    (4, 0, None, "Scene_Change"),
    (1, R2, ("Boss? Sorry I ran. Frogs are my one weakness.", "사장님? 도망쳐서 죄송해요. 개구리는 제 유일한 약점이라."), "Normal"),
    (1, H, ("Pip... we have one building, no kiosks and a frog.", "핍... 우리한텐 건물 하나, 가게 0개, 그리고 개구리뿐이야."), "Sad"),
    (1, R2, ("And ten thousand gold! I found my savings jar.", "그리고 골드 만 개요! 제 저금통을 찾았거든요."), "Talk"),
    (1, H, ("Ten thousand? That's enough for a weapon smith!", "만 골드? 무기 대장간을 열기엔 충분해!"), "Surprise"),
    (1, R2, ("Then what are we waiting for? Let's open the market!", "그럼 뭘 기다려요? 시장을 열자고요!"), "Normal"),
    (1, H, ("Quorvandell Market, open for business!", "쿼반델 시장, 영업 시작!"), "Normal"),
    (5, 0, None, "Scene_End"),
]

# ---- hero names ---------------------------------------------------------------------------
NAMES_F = [
    ("Aelwyn", "아엘윈"), ("Brisa", "브리사"), ("Calyra", "칼리라"), ("Delphine", "델핀"), ("Elowen", "엘로웬"),
    ("Fenna", "펜나"), ("Gwyra", "그위라"), ("Halia", "할리아"), ("Isolde", "이졸데"), ("Jessamy", "제서미"),
    ("Kaelin", "케일린"), ("Liora", "리오라"), ("Maelis", "마엘리스"), ("Nerys", "네리스"), ("Orla", "오를라"),
    ("Perra", "페라"), ("Quilla", "퀼라"), ("Rhosyn", "로신"), ("Saffie", "사피"), ("Tamsin", "탐신"),
    ("Ulla", "울라"), ("Vespera", "베스페라"), ("Wren", "렌"), ("Xanthe", "잔테"), ("Yselle", "이셀"),
    ("Zinnia", "지니아"), ("Amberly", "앰벌리"), ("Briony", "브라이오니"), ("Cressa", "크레사"), ("Dawnie", "도니"),
    ("Elska", "엘스카"), ("Fiora", "피오라"), ("Greta", "그레타"), ("Hesper", "헤스퍼"), ("Ilsa", "일사"),
    ("Juniper", "주니퍼"), ("Kestrel", "케스트럴"), ("Lumi", "루미"), ("Mirabel", "미라벨"), ("Nim", "님"),
    ("Odessa", "오데사"), ("Pella", "펠라"), ("Rue", "루"), ("Sorrel", "소렐"), ("Tilda", "틸다"),
    ("Una", "우나"), ("Verity", "베리티"), ("Willa", "윌라"), ("Yara", "야라"), ("Zephy", "제피"),
    ("Astra", "아스트라"), ("Bramble", "브램블"), ("Cinder", "신더"), ("Dulcie", "덜시"), ("Ember", "엠버"),
    ("Fable", "페이블"), ("Gilly", "길리"), ("Honey", "허니"), ("Ivy", "아이비"), ("Marigold", "메리골드"),
]
NAMES_M = [
    ("Alder", "알더"), ("Bram", "브람"), ("Cedric", "세드릭"), ("Dorian", "도리안"), ("Edric", "에드릭"),
    ("Finn", "핀"), ("Garrick", "개릭"), ("Hale", "헤일"), ("Ivo", "이보"), ("Jory", "조리"),
    ("Kael", "카엘"), ("Lorcan", "로컨"), ("Magnus", "마그누스"), ("Nils", "닐스"), ("Osric", "오스릭"),
    ("Pike", "파이크"), ("Quill", "퀼"), ("Rowan", "로완"), ("Silas", "사일러스"), ("Tobin", "토빈"),
    ("Ulric", "울릭"), ("Vance", "밴스"), ("Wystan", "위스턴"), ("Xander", "잔더"), ("Yorick", "요릭"),
    ("Zane", "제인"), ("Ansel", "앤설"), ("Barnaby", "바나비"), ("Corin", "코린"), ("Dunstan", "던스턴"),
    ("Emrys", "엠리스"), ("Fergus", "퍼거스"), ("Gideon", "기디언"), ("Hobb", "홉"), ("Ingram", "잉그램"),
    ("Jasper", "재스퍼"), ("Kit", "킷"), ("Leif", "레이프"), ("Mungo", "멍고"), ("Ned", "네드"),
    ("Orrin", "오린"), ("Percy", "퍼시"), ("Rook", "룩"), ("Sten", "스텐"), ("Thorne", "손"),
    ("Ulf", "울프"), ("Varro", "바로"), ("Wendel", "웬델"), ("Yannick", "야닉"), ("Zeb", "젭"),
    ("Aldous", "올더스"), ("Bertram", "버트럼"), ("Caspian", "캐스피언"), ("Digby", "딕비"), ("Elric", "엘릭"),
    ("Flint", "플린트"), ("Gunnar", "군나르"), ("Hamish", "헤이미시"), ("Ignatius", "이그나티우스"), ("Jarvis", "자비스"),
]


def language_entries():
    """Every (key, EN, KR) of the language table, in a stable readable order."""
    out = [("LANGUAGE_NAME",) + KEYS["LANGUAGE_NAME"]]
    for key, (en, kr) in KEYS.items():
        if key != "LANGUAGE_NAME":
            out.append((key, en, kr))
    for key, (en, kr) in UI.items():
        out.append((key, en, kr))
    for i, (en, kr) in enumerate(TUTORIAL):
        out.append(("Tuto_%d" % i, en, kr))
    for t, lines in enumerate(REVIEWS):
        for i, (en, kr) in enumerate(lines):
            out.append(("Hero_Review_%d_%d" % (t, i + 1), en, kr))
    for i, (en, kr, den, dkr) in enumerate(LANDS):
        out.append(("Land_%d" % i, en, kr))
        out.append(("Land_%d_Des" % i, den, dkr))
    for i, (en, kr, den, dkr) in enumerate(UPGRADES):
        out.append(("Upgrade_%d" % i, en, kr))
        out.append(("Upgrade_%d_Des" % i, den, dkr))
    for i, (en, kr, den, dkr) in enumerate(TROPHIES):
        out.append(("Trophy_%d" % (i + 1), en, kr))
        out.append(("Trophy_%d_Des" % (i + 1), den, dkr))
    for k in make_tables.KIOSKS:
        for lv, (en, kr) in enumerate(PRODUCTS[k], start=1):
            out.append(("Product_%d" % make_tables.product_id(k, lv), en, kr))
    for key, (en, kr) in INTRO_NAMES.items():
        out.append((key, en, kr))
    for row in intro_rows():
        if row["Type"] == 1:
            out.append((row["Description"],) + intro_line(row["ID"]))
    return out


def intro_rows():
    rows = []
    for i, (typ, who, line, action) in enumerate(INTRO):
        rid = i + 1
        rows.append({
            "ID": rid,
            "Step": i,
            "Type": typ,
            "Character": who,
            "Name": NAME.get(who, "") if typ == 1 else "",
            "Description": "Intro_%d" % rid if typ == 1 else "",
            "Action": action if typ in (1, 2) else "",
        })
    return rows


def intro_line(rid):
    return INTRO[rid - 1][2]


def write_lang(name, entries):
    seen = set()
    lines = []
    for key, en, kr in entries:
        if key in seen:
            raise SystemExit("duplicate key %s" % key)
        seen.add(key)
        lines.append("%s: %s" % (json.dumps(key), json.dumps({"EN": en, "KR": kr}, ensure_ascii=False)))
    path = os.path.join(DATA, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"LANGUAGE": {\n' + ",\n".join(lines) + "\n}}\n")
    print("wrote", path, len(lines), "keys")


def main():
    for k in make_tables.KIOSKS:
        assert len(PRODUCTS[k]) == make_tables.LEVELS, k
    assert len(TUTORIAL) == 31 and len(UPGRADES) == 14 and len(TROPHIES) == 14 and len(LANDS) == 7
    assert all(len(r) == 6 for r in REVIEWS) and len(REVIEWS) == 6
    assert len(NAMES_F) == 60 and len(NAMES_M) == 60, (len(NAMES_F), len(NAMES_M))
    write_lang("language", language_entries())
    names = [("Name_F_%d" % (i + 1), en, kr) for i, (en, kr) in enumerate(NAMES_F)]
    names += [("Name_M_%d" % (i + 1), en, kr) for i, (en, kr) in enumerate(NAMES_M)]
    write_lang("names", names)
    make_tables.write_table("intro", intro_rows())
    print("wrote intro", len(INTRO), "rows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
