"""The Chinese words of the game (simplified Chinese), by the English words they stand for.

make_content.py writes them as config/text_zh.txt: the game's words keyed by window, hotspot
and state tags, props kind and string key, in the members the window, props and string files
use. One English text has one Chinese text wherever it is shown, so a repeated line (a door's
"No need for that here") is translated once. A new English text without an entry here stops
the generator.
"""


ZH = {
    "NEWS: Exit only with TWO masks and the bus fare!": "新闻：戴两层口罩、带好车费才准出院！",
    "Crumpled tissues and... is that money?": "一团团纸巾……那是钱吗？",
    "The tap is dry. Is the valve on the pipe shut?": "水龙头没水。管子上的阀门关着吧？",
    "No water comes out. Open the valve first.": "一滴水都没有。先拧开阀门。",
    "Hot water gushes from the tap.": "热水哗哗地流出来了。",
    "Hot water won't help with that.": "热水帮不上这个忙。",
    "A stiff red valve.": "一个拧不太动的红色阀门。",
    "The valve turns by hand: tap it.": "阀门用手拧就行：点一下。",
    "Four tiny screws hold the panel. Nails won't do.": "后盖上有四颗小螺丝，指甲可拧不动。",
    "That won't turn them. You need a screwdriver.": "这个拧不动，得用螺丝刀。",
    "The panel is off! A 5-yuan note hides inside.": "后盖打开了！里面藏着一张五元钱。",
    "The panel is off already. Take the note!": "后盖已经开了，快拿钱！",
    "Only gears and dust now.": "只剩齿轮和灰尘了。",
    "Only gears and dust. Nothing to do here now.": "只剩齿轮和灰尘，这里没事可做了。",
    "You tug the sticky drawer open.": "你用力拉开了卡住的抽屉。",
    "Just open the drawer: tap it.": "直接拉开抽屉就行：点一下。",
    "Inside: herbal tea and a screwdriver. Handy!": "里面有凉茶和螺丝刀，真方便！",
    "The drawer needs nothing. Take what's in it.": "抽屉不需要这个，拿走里面的东西吧。",
    "Something bulges in the pocket. Soft and papery.": "口袋鼓鼓的，软软的，像是纸做的。",
    "Take what's in the pocket instead.": "还是拿走口袋里的东西吧。",
    "The pocket is empty. Just lint.": "口袋空了，只有线头。",
    "Keep your things in the bag, not in old trousers.": "东西放包里，别塞进旧裤子。",
    "Under the pillow: the secret stash of every patient.": "枕头底下：每个病人的秘密宝库。",
    "You push the window open. Brr! What's on the ledge?": "你推开窗户，好冷！窗台上有什么？",
    "The window opens by hand: tap it.": "窗户用手推就开：点一下。",
    "You pull the window shut. Much warmer.": "你关上窗户，暖和多了。",
    "The window shuts by hand: tap it.": "窗户用手就能关：点一下。",
    "Click! The little cabinet door swings open.": "咔哒！小柜门打开了。",
    "Only a key fits here, once the tiles are in order.": "拼好图块后，这里只能用钥匙开。",
    "The cabinet is empty now.": "柜子已经空了。",
    "The cabinet is empty; nothing more to do here.": "柜子空了，这里没事可做了。",
    "'Occupied! Go away!'": "“有人！走开！”",
    "'Wait! Any paper out there? Slide it under!'": "“等等！外面有纸吗？从门缝塞进来！”",
    "'That's not paper! PAPER, please!'": "“这不是纸！我要纸！”",
    "'Saved! Here, I found this ring on the floor.'": "“得救了！给，我在地上捡到个戒指。”",
    "Nobody is in there any more.": "里面已经没人了。",
    "Flush! The cubicle is empty. Its guest fled.": "哗——冲水了！隔间的人溜走了。",
    "The washroom bin. Ugh.": "厕所的垃圾桶。呃。",
    "Take a closer look first: tap it.": "先凑近看看：点一下。",
    "A hot-water pipe with a tap and a valve.": "一根热水管，有水龙头和阀门。",
    "Back to the corridor.": "回走廊。",
    "No need for that here. Just go through.": "这里用不着，直接走过去吧。",
    "The gate guard watches everyone leaving. Closely.": "门卫盯着每个出门的人，看得很仔细。",
    "'Don't hand me things. Just walk up to the gate.'": "“别给我东西，直接走到门口来。”",
    "'Two masks, the fare? Off you go. No sneezing!'": "“两层口罩，车费也有？走吧，别打喷嚏！”",
    "'Two masks on your face, or you stay in!'": "“脸上戴两层口罩，不然别想出去！”",
    "'Masks go on your FACE. Use them from your bag.'": "“口罩是戴脸上的！从包里拿出来戴。”",
    "'The bus isn't free, you know. Got the fare?'": "“坐公交要钱的，车费带了吗？”",
    "Back to the hall.": "回大厅。",
    "Steamed buns! Your fever says: later.": "热包子！可发着烧，还是等等吧。",
    "'Buns, one yuan!' Keep the fare for the bus.": "“包子一块一个！”车费得留着坐车。",
    "The clerk stamps forms furiously. Ahem?": "挂号员正拼命盖章。咳咳？",
    "'Registration: 5 yuan, cash. No cash, no doctor.'": "“挂号五块，只收现金。没钱不看病。”",
    "'That's not money. Five yuan, please.'": "“这不是钱。请交五块。”",
    "'Registered! The doctor is through that door.'": "“挂好了！医生就在那扇门里。”",
    "'You've paid. Go and see the doctor.'": "“你交过了，去看医生吧。”",
    "'The doctor is waiting for you. Next!'": "“医生在等你呢。下一位！”",
    "A boy swings his legs, bored. He sees everything.": "一个男孩无聊地晃着腿，什么都看在眼里。",
    "'No thanks, keep it. You may need it.'": "“不用了，你留着吧，说不定用得上。”",
    "'The locker is a sliding puzzle. Fix the picture!'": "“那个柜子是拼图，把图拼好！”",
    "'Cash in the washroom bin, a ring in the trash can!'": "“厕所垃圾桶里有钱，走廊垃圾桶里有戒指！”",
    "The consulting room. Smells of disinfectant.": "诊室，一股消毒水味。",
    "A worker dozes, a rooster under his arm.": "一个民工在打盹，胳膊下夹着一只公鸡。",
    "'Got a light, pal? Lost my lighter.'": "“兄弟，有火吗？我的打火机丢了。”",
    "'Can't light a smoke with that.'": "“这个可点不着烟。”",
    "'Thanks! My rooster? 10 yuan and he's yours.'": "“谢啦！我的鸡？十块钱就归你。”",
    "'Ten yuan, friend. Cash.'": "“十块钱，兄弟，要现金。”",
    "'Deal! Treat him well.' The rooster protests.": "“成交！好好待它。”公鸡咯咯抗议。",
    "'We've done our business.'": "“咱们的买卖做完了。”",
    "The worker naps again, richer and rooster-free.": "民工又睡着了，钱多了，鸡没了。",
    "The worker snores. Let him sleep.": "民工在打呼噜，让他睡吧。",
    "The doctor is buried in paperwork. Ahem?": "医生埋头写病历。咳咳？",
    "'Not registered? Desk next door, 5 yuan.'": "“没挂号？隔壁窗口，五块钱。”",
    "'Ah, registered. Come in, sit down.'": "“哦，挂号了。进来坐吧。”",
    "'Flu! Banlangen cures it. I swap it for a chicken.'": "“流感！板蓝根能治。拿只鸡来换。”",
    "'I said chicken. That is not a chicken.'": "“我说的是鸡，这可不是鸡。”",
    "'Hmm. Rather skinny, this one...'": "“嗯……这只有点瘦啊……”",
    "'Still not sure. Show me again?'": "“还是拿不准，再给我看看？”",
    "'Oh, fine. Hand it over.'": "“唉，好吧，给我吧。”",
    "'The chicken, please, not that.'": "“请给我鸡，不是这个。”",
    "'Deal. Banlangen: in a cup, hot water, warm it.'": "“成交。板蓝根：倒进杯里，加热水，热一热。”",
    "'No more trading. Brew your remedy!'": "“不换了，快去冲药！”",
    "'Drink it only with 2 masks and the fare on you!'": "“戴好两层口罩、带上车费再喝！”",
    "Back to registration.": "回挂号大厅。",
    "An old lady sorts a tin of rings, humming.": "一位老奶奶哼着歌，整理一罐戒指。",
    "'I collect rings. Bring me three, dearie!'": "“我收集戒指。孩子，给我拿三个来！”",
    "'That's not a ring, dearie. Rings!'": "“孩子，这不是戒指。要戒指！”",
    "'One ring! Two more, dearie.'": "“一个戒指！孩子，还差两个。”",
    "'Two! Just one more.'": "“两个！再来一个就够了。”",
    "'Three! Take my lighter. I quit smoking.'": "“三个！拿着我的打火机，我戒烟了。”",
    "'I have all the rings I need now.'": "“我要的戒指都齐了。”",
    "'Thank you, dear. Stay warm out there.'": "“谢谢你，孩子。出去要穿暖和点。”",
    "'I have all the rings I need now, dear.'": "“孩子，我要的戒指都齐了。”",
    "The washroom. Hold your breath.": "厕所。屏住呼吸。",
    "Out to the courtyard, where the workers rest.": "去院子，民工们在那儿歇脚。",
    "A grimy corridor window.": "走廊上一扇脏兮兮的窗户。",
    "A trash can, overflowing. Dig in?": "垃圾桶满得溢出来了。翻一翻？",
    "A locker with a sliding-tile front.": "一个柜子，柜门是滑块拼图。",
    "The bus rattles off. You escaped! Thanks for playing.": "公交车哐当开走了。你逃出来了！感谢游玩。",
    "Back to ward 3. Your bed misses you.": "回三号病房。你的床想你了。",
    "The registration hall. Bring cash.": "挂号大厅。记得带现金。",
    "The corridor: washroom, courtyard, lots of junk.": "走廊：厕所、院子，还有一堆杂物。",
    "Someone left a newspaper on the bench.": "有人把报纸落在长椅上了。",
    "An old patient coughs on the bench. A chatty sort.": "长椅上一位老病人在咳嗽，是个话痨。",
    "'Short of cash? Old clocks hide more than time.'": "“缺钱？老钟里藏的可不只是时间。”",
    "'Cough... The gate guard wants TWO masks.'": "“咳咳……门卫要戴两层口罩。”",
    "'Out of bed? Then register: the desk is next door.'": "“下床了？那就去挂号，窗口在隔壁。”",
    "'No hot water? Someone keeps shutting the valve.'": "“没热水？总有人把阀门关上。”",
    "'Granny in the corridor trades for rings. Anything!'": "“走廊的老奶奶用东西换戒指，什么都肯换！”",
    "Fever! See the doctor, find two masks, get out!": "发烧了！看医生，找两个口罩，逃出去！",
    "Into the hospital hall. Mind the coughing crowd.": "去医院大厅，小心咳嗽的人群。",
    "You lift the pillow...": "你掀起枕头……",
    "Your bedside cabinet. It has a drawer.": "你的床头柜，有个抽屉。",
    "The wall clock ticks loudly. Its back looks loose.": "挂钟滴答作响，后盖好像松了。",
    "Your trousers, folded on a chair.": "你的裤子，叠放在椅子上。",
    "A paper mask from under the pillow. Wear it!": "枕头下找到的纸口罩。戴上吧！",
    "Mask on. One layer between you and the flu.": "戴上口罩，和流感隔了一层。",
    "Got a mask!": "得到一个口罩！",
    "A crumpled second mask. Wear it too!": "皱巴巴的第二个口罩。也戴上！",
    "Second mask on. Double protection!": "第二个口罩戴上了，双重防护！",
    "Got another mask!": "又得到一个口罩！",
    "A 5-yuan note. A registration fee... or a bus fare.": "一张五元钱。挂号费……或者车费。",
    "Got 5 yuan!": "得到五元钱！",
    "A 10-yuan note, slightly damp. Don't ask.": "一张十元钱，有点潮。别问为什么。",
    "Got 10 yuan!": "得到十元钱！",
    "A small screwdriver. Screws, beware.": "一把小螺丝刀。螺丝们，小心了。",
    "Got a screwdriver!": "得到一把螺丝刀！",
    "A cheap lighter. It still sparks.": "一个便宜的打火机，还能打出火。",
    "Got a lighter!": "得到一个打火机！",
    "A small key. Looks like it fits a locker.": "一把小钥匙，像是开柜子用的。",
    "Got a key!": "得到一把钥匙！",
    "A can of herbal tea. Drink it?": "一罐凉茶。喝掉吗？",
    "Glug! You keep the empty can and its pull ring.": "咕咚！空罐和拉环你都留着。",
    "Got a can of herbal tea!": "得到一罐凉茶！",
    "An empty can. It could hold something else.": "一个空罐，还能装别的东西。",
    "Got an empty can.": "得到一个空罐。",
    "Remedy powder in the can. Add hot water.": "罐里有药粉，加点热水。",
    "The remedy is in the can.": "药粉倒进罐里了。",
    "Remedy and water, but lukewarm. Warm it up.": "药和水都有了，可是温吞吞的。热一热。",
    "Remedy and water in the can.": "罐里有药也有水了。",
    "Hot remedy. Got 2 masks and the fare? Then drink!": "热乎乎的药。戴好两个口罩、带了车费？那就喝吧！",
    "Gulp! Strength floods back. Masks on, fare out!": "咕咚！力气回来了。口罩戴好，车费拿好！",
    "The remedy is ready!": "药冲好了！",
    "The can's pull ring. A ring is a ring, right?": "罐子的拉环。环也算戒指吧？",
    "Got a pull ring.": "得到一个拉环。",
    "Some paper. Someone may need it urgently.": "几张纸，说不定有人急用。",
    "Got some paper!": "得到几张纸！",
    "A ring from the washroom floor. Maybe rinse it.": "厕所地上捡的戒指，最好冲洗一下。",
    "Got a ring!": "得到一个戒指！",
    "A ring dug out of the rubbish. Still shiny.": "从垃圾里翻出的戒指，还闪闪发亮。",
    "Banlangen, the herbal remedy. It needs a cup.": "板蓝根冲剂，得找个杯子。",
    "Got the banlangen!": "得到板蓝根！",
    "A scrawny rooster. It glares at you.": "一只瘦巴巴的公鸡，正瞪着你。",
    "Got a rooster!": "得到一只公鸡！",
    # the string table
    "The cabinet tile has a keyhole. You need a key.": "柜子那块图上有锁孔，需要钥匙。",
    "That tile can't move. Slide a tile next to the gap.": "这块动不了。滑动空位旁边的图块。",
    "The picture is whole! Tile 4 has a keyhole.": "图拼好了！第四块上有个锁孔。",
    "Hot water in, the powder dissolves. Lukewarm.": "热水倒进去，药粉化开了。温温的。",
    "Water alone won't cure you. Remedy in first.": "光喝水治不了病，先放药。",
    "Banlangen into the can. Now some hot water.": "板蓝根倒进罐里了，再加点热水。",
    "Hot! Drink only with 2 masks and the fare on you.": "好烫！戴好两个口罩、带上车费再喝。",
    "Heating dry powder? Add hot water first.": "干烧药粉？先加热水。",
    "Not yet: find both masks first. The guard checks.": "还不行：先找齐两个口罩，门卫要查。",
    "Not back in there! The bus is coming: see the guard.": "别再进去了！车快来了，去找门卫。",
    "Settings": "设置",
    "Music: on": "音乐：开",
    "Music: off": "音乐：关",
    "Sound effects: on": "音效：开",
    "Sound effects: off": "音效：关",
    "Language: English": "语言：中文",
    "Fullscreen: on": "全屏：开",
    "Fullscreen: off": "全屏：关",
    "Back": "返回",
    "Paused": "暂停",
    "Continue": "继续游戏",
    "Main menu": "主菜单",
    "Save and quit": "保存并退出",
    "Thanks for playing!": "感谢游玩！",
    "Embervale, a hospital escape": "《Embervale：医院大逃亡》",
    "Story, art and code: the Embervale team": "剧情、美术和程序：Embervale 团队",
    "Fonts: DejaVu Sans, WenQuanYi Micro Hei": "字体：DejaVu Sans、文泉驿微米黑",
    "Built with SDL, librsvg, jsoncpp and Box2D": "使用 SDL、librsvg、jsoncpp 和 Box2D 制作",
    "Play again": "再玩一次",
}

TEXT_KEYS = ("desc", "doubleClikedMsg", "useItemClikedMsg", "gettedMsg")


def chinese(english):
    if english not in ZH:
        raise SystemExit("no Chinese for %r: add it to chinese_text.py" % english)
    return ZH[english]


def window_words(wind, file_name):
    hotspots = []
    for npc in wind.get("npc_vec") or []:
        states = []
        for state in npc["NPC_State"]:
            words = {"tag": state["tag"]}
            if state.get("messagesVec"):
                words["messagesVec"] = [{"msg": chinese(m["msg"])} for m in state["messagesVec"]]
            if state.get("notNeedThisMsg"):
                words["notNeedThisMsg"] = chinese(state["notNeedThisMsg"])
            states.append(words)
        hotspots.append({"tag": npc["tag"], "NPC_State": states})
    entry = {"file": file_name, "tag": wind["tag"]}
    if hotspots:
        entry["npc_vec"] = hotspots
    return entry


def table(window_files, windows, describs, strings):
    props = []
    for element in describs:
        words = {"enumName": element["enumName"]}
        for key in TEXT_KEYS:
            if element.get(key):
                words[key] = chinese(element[key])
        props.append(words)
    return {
        "windows": [window_words(wind, name)
                    for (name, _), wind in zip(window_files, windows)],
        "describs": props,
        "strings": [{"key": key, "value": chinese(value)} for key, value in strings],
    }
