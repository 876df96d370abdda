"""The level tables of the demo, one per language, with the same level design in both.

Every game type, both feedback schemes of the assessments, a quiz of each kind, a waves level, the
tutorial level, a toolbox level and a relevancy level with its group appear at least once.
Topic names are the statement tables' topic codes (the same in both languages).
"""

TOPIC_COLUMNS = [f"Topic {n}" for n in range(1, 6)]
OLD_SCHEME_SCORES = ["asscore-3", "asscore-2", "asscore-1", "asscore0", "asscore+1", "asscore+2", "asscore+3"]
BANDS = ["as score v low", "as score low", "as score mid", "as score high", "as score v high"]
QUIZ_OPTIONS = [f"as opt {k}" for k in range(1, 6)]
QUIZ_ICONS = [f"as opt {k} icon" for k in range(1, 6)]

LEVEL_COLUMNS = (
    ["level", "level name", "color", "game type", "is assessment", "num correct"]
    + TOPIC_COLUMNS
    + ["Assess topic", "is mix", "positive ratio", "1 star", "2 star", "3 star", "is time limit",
       "tip before", "tip after", "end game", "is relevancy", "relevancy group", "is major",
       "invert scores", "as range", "as score range"]
    + BANDS + OLD_SCHEME_SCORES
    + ["as show feedback", "as msg no feedback", "as color low", "as color mid", "as color high",
       "as color max", "as num options", "as question"]
    + QUIZ_OPTIONS + QUIZ_ICONS
)

SCALE_COLOURS = {"as color low": "F05822", "as color mid": "E5B031", "as color high": "8BC34A", "as color max": "009A68"}

# Texts shared by several levels, per language.
TEXT = {
    "en": {
        "bands": [
            "This seems to be a hard time for you. Be gentle with yourself, and think about talking to someone you trust.",
            "Things feel heavy right now. Small kind steps can help, and the next levels are here to support you.",
            "You have ups and downs, like most people. Keep practising helpful thoughts.",
            "You are doing quite well. Keep noticing what helps you.",
            "You seem to be in a good place. Wonderful, keep it going!",
        ],
        "rest": [
            "You sound very tired. Rest is not a luxury: try one short break today.",
            "Tiredness is weighing on you. A regular bedtime may help.",
            "You could use a little more rest. Notice what gives you energy.",
            "Your rest is balanced, with room to grow.",
            "You are finding some rest. Keep it up.",
            "You rest well on most days. Nice work.",
            "You take good care of your rest. Wonderful!",
        ],
        "no feedback": "Thank you for answering. Your answers help us choose your next levels.",
        "daily options": ["Not at all", "A little", "Quite a bit", "Very much"],
        "true options": ["Never true", "Rarely", "Sometimes", "Often", "Always true"],
    },
    "he": {
        "bands": [
            "נראה שזו תקופה קשה עבורכם. היו עדינים עם עצמכם, וחשבו על שיחה עם מישהו שאתם סומכים עליו.",
            "כרגע הדברים מרגישים כבדים. צעדים קטנים וטובים יכולים לעזור, והשלבים הבאים כאן כדי לתמוך בכם.",
            "יש לכם עליות ומורדות, כמו לרוב האנשים. המשיכו לתרגל מחשבות מועילות.",
            "אתם במצב די טוב. המשיכו לשים לב למה שעוזר לכם.",
            "נראה שאתם במקום טוב. נהדר, המשיכו כך!",
        ],
        "rest": [
            "נשמע שאתם עייפים מאוד. מנוחה היא לא מותרות: נסו הפסקה קצרה אחת היום.",
            "העייפות מכבידה עליכם. שעת שינה קבועה יכולה לעזור.",
            "עוד קצת מנוחה יכולה להועיל. שימו לב למה שנותן לכם כוח.",
            "המנוחה שלכם מאוזנת, ויש מקום לשיפור.",
            "אתם מוצאים זמן למנוחה. המשיכו כך.",
            "אתם נחים היטב ברוב הימים. יפה מאוד.",
            "אתם שומרים היטב על המנוחה שלכם. נהדר!",
        ],
        "no feedback": "תודה על התשובות. הן עוזרות לנו לבחור את השלבים הבאים שלכם.",
        "daily options": ["בכלל לא", "קצת", "די הרבה", "מאוד"],
        "true options": ["אף פעם", "לעיתים רחוקות", "לפעמים", "לעיתים קרובות", "תמיד"],
    },
}


def star_limits(goal):
    # Roughly nine, six and four seconds a card; the first star is the most lenient.
    return {"1 star": str(goal * 9), "2 star": str(goal * 6), "3 star": str(goal * 4)}


# The level design: cells common to both languages, then the texts of each language.
LEVELS = [
    dict(cells={"color": "4FB0C6", "game type": "regular", "num correct": 6, "topics": ["self-worth", "mood"],
                "positive ratio": "0.5", "end game": "no", "is major": "yes"},
         en={"level name": "First steps",
             "tip before": "Welcome to your first level!\nPull helpful thoughts down, throw unhelpful ones up."},
         he={"level name": "צעדים ראשונים",
             "tip before": "ברוכים הבאים לשלב הראשון! משכו מחשבות מועילות למטה, וזרקו את הלא מועילות למעלה."}),
    dict(cells={"color": "7E6BC4", "game type": "assessment", "num correct": 10, "topics": ["mood"],
                "Assess topic": "wellbeing check", "positive ratio": "0.5", "is major": "yes",
                "as range": "-8,-3,3,8", "as score range": "-8,-4,-1,2,5", "scheme": "bands"},
         en={"level name": "How are you, really?",
             "tip before": "Slide each card to the right if it fits you, to the left if it does not. There are no wrong answers."},
         he={"level name": "מה שלומכם באמת?",
             "tip before": "החליקו כל כרטיס ימינה אם הוא נכון לגביכם, ושמאלה אם לא. אין כאן תשובות שגויות."}),
    dict(cells={"color": "F2A541", "game type": "blocks", "num correct": 8, "topics": ["work", "study"],
                "positive ratio": "0.5", "end game": "toolbox"},
         en={"level name": "Work day",
             "tip after": "Helpful thoughts at work make hard days a little lighter."},
         he={"level name": "יום עבודה",
             "tip after": "מחשבות מועילות בעבודה הופכות ימים קשים לקצת יותר קלים."}),
    dict(cells={"color": "E86A92", "game type": "regular", "num correct": 8, "topics": ["friends", "mood"],
                "positive ratio": "0.5", "end game": "mem"},
         en={"level name": "Good friends",
             "tip after": "Remember: a friend who is busy is not a friend who is angry."},
         he={"level name": "חברים טובים",
             "tip after": "זכרו: חבר עסוק הוא לא חבר כועס."}),
    dict(cells={"color": "5DB85C", "game type": "regular", "num correct": 8, "topics": ["family"],
                "positive ratio": "0.5", "end game": "no", "is relevancy": "yes", "relevancy group": "family"},
         en={"level name": "Family"},
         he={"level name": "משפחה"}),
    dict(cells={"color": "3E9E6B", "game type": "regular", "num correct": 8, "topics": ["family", "self-worth"],
                "positive ratio": "0.55", "end game": "toolbox", "relevancy group": "family"},
         en={"level name": "Family evenings",
             "tip before": "You said family matters to you, so here is a level just for that."},
         he={"level name": "ערבים במשפחה",
             "tip before": "סיפרתם שהמשפחה חשובה לכם, אז הנה שלב בדיוק בשביל זה."}),
    dict(cells={"color": "2C7DA0", "game type": "waves", "num correct": 1, "topics": ["calm"],
                "positive ratio": "1", "1 star": "60", "2 star": "40", "3 star": "20", "is time limit": "no"},
         en={"level name": "Breathe with the waves",
             "tip before": "Watch the waves, breathe slowly, and let the thought stay with you."},
         he={"level name": "נושמים עם הגלים",
             "tip before": "הסתכלו על הגלים, נשמו לאט, ותנו למחשבה להישאר איתכם."}),
    dict(cells={"color": "C86B3C", "game type": "quiz", "is assessment": "yes", "num correct": 4,
                "topics": ["mood"], "Assess topic": "daily check", "positive ratio": "0.5", "is major": "yes",
                "as range": "4,8,12,16", "as score range": "4,7,10,12,14", "scheme": "bands",
                "options": "daily options", "icons": ["face1", "face2", "face4", "face5"]},
         en={"level name": "Rate your day", "as question": "How true is this for today?"},
         he={"level name": "דרגו את היום", "as question": "כמה זה נכון לגבי היום?"}),
    dict(cells={"color": "9BC53D", "game type": "regular", "num correct": 8, "topics": ["body", "sleep"],
                "positive ratio": "0.5", "end game": "toolbox", "is time limit": "no"},
         en={"level name": "Body and rest"},
         he={"level name": "גוף ומנוחה"}),
    dict(cells={"color": "E4572E", "game type": "regular", "num correct": 12, "topics": [], "is mix": "yes",
                "positive ratio": "0.5", "end game": "mem", "is major": "yes"},
         en={"level name": "A bit of everything",
             "tip before": "Thoughts from every topic, all mixed up. Take your time."},
         he={"level name": "קצת מהכול",
             "tip before": "מחשבות מכל הנושאים, מעורבבות יחד. קחו את הזמן."}),
    dict(cells={"color": "F3A712", "game type": "blocks", "num correct": 10, "topics": ["future", "study"],
                "positive ratio": "0.5", "end game": "no"},
         en={"level name": "Looking ahead",
             "tip after": "The future is not written yet. Small steps count."},
         he={"level name": "מבט קדימה",
             "tip after": "העתיד עוד לא כתוב. גם צעדים קטנים נחשבים."}),
    dict(cells={"color": "6C8EAD", "game type": "assessment", "num correct": 6, "topics": ["sleep"],
                "Assess topic": "rest check", "positive ratio": "0.5", "invert scores": "yes",
                "as range": "-3,-1,1,3", "scheme": "per score"},
         en={"level name": "Rest check",
             "tip before": "A short check about rest. Slide right to agree, left to disagree."},
         he={"level name": "בדיקת מנוחה",
             "tip before": "בדיקה קצרה על מנוחה. החליקו ימינה כדי להסכים, ושמאלה כדי לא להסכים."}),
    dict(cells={"color": "FFB400", "game type": "regular", "num correct": 6,
                "topics": ["toolbox", "self-worth", "mood"], "positive ratio": "0.6", "end game": "no", "is major": "yes"},
         en={"level name": "My toolbox",
             "tip before": "This level plays the thoughts you kept in your toolbox."},
         he={"level name": "ארגז הכלים שלי",
             "tip before": "בשלב הזה מופיעות המחשבות ששמרתם בארגז הכלים."}),
    dict(cells={"color": "A23B72", "game type": "quiz", "num correct": 5, "topics": ["self-worth", "future"], "positive ratio": "0.5",
                "options": "true options"},
         en={"level name": "How true is it?", "as question": "How often do you think this?"},
         he={"level name": "כמה זה נכון?", "as question": "כמה פעמים אתם חושבים כך?"}),
    dict(cells={"color": "D1495B", "game type": "regular", "num correct": 12, "topics": ["mood", "work", "friends"],
                "positive ratio": "0.5", "end game": "mem"},
         en={"level name": "Hard days",
             "tip after": "Hard days pass. You just practised getting through one."},
         he={"level name": "ימים קשים",
             "tip after": "ימים קשים עוברים. הרגע תרגלתם איך לעבור אחד כזה."}),
    dict(cells={"color": "00798C", "game type": "blocks", "num correct": 10, "topics": ["self-worth", "body"],
                "positive ratio": "0.55", "end game": "toolbox"},
         en={"level name": "Kind to myself"},
         he={"level name": "טובים לעצמנו"}),
    dict(cells={"color": "30638E", "game type": "regular", "num correct": 15,
                "topics": ["future", "family", "friends", "work", "study"], "positive ratio": "0.5",
                "end game": "no", "is major": "yes"},
         en={"level name": "The big picture",
             "tip after": "You have come a long way. Look back at the map and see how far."},
         he={"level name": "התמונה הגדולה",
             "tip after": "עשיתם דרך ארוכה. הסתכלו במפה וראו כמה רחוק הגעתם."}),
    dict(cells={"color": "7E6BC4", "game type": "assessment", "num correct": 8, "topics": ["mood"],
                "Assess topic": "wellbeing check", "positive ratio": "0.5", "as range": "-8,-3,3,8",
                "as score range": "-8,-4,-1,2,5", "scheme": "bands", "as show feedback": "no"},
         en={"level name": "Check in again",
             "tip before": "The same short check as before, to see how things have changed."},
         he={"level name": "בודקים שוב",
             "tip before": "אותה בדיקה קצרה כמו קודם, כדי לראות מה השתנה."}),
]


def level_row(number, level, lang):
    cells = dict(level["cells"])
    texts = TEXT[lang]
    row = {"level": str(number), **level[lang]}
    topics = cells.pop("topics")
    if len(topics) > len(TOPIC_COLUMNS):
        raise ValueError(f"level {number}: more topics than topic columns")
    row.update(zip(TOPIC_COLUMNS, topics))
    scheme = cells.pop("scheme", None)
    options = cells.pop("options", None)
    # Picture frames of the quiz options (faces from very sad to very happy, and more); a level
    # without them shows the options' numbers.
    icons = cells.pop("icons", [])
    is_assessment = cells.get("game type") == "assessment" or cells.get("is assessment") == "yes"
    cells.setdefault("is assessment", "yes" if is_assessment else "no")
    cells.setdefault("is mix", "no")
    cells.setdefault("is time limit", "yes")
    cells.setdefault("is relevancy", "no")
    cells.setdefault("is major", "no")
    cells.setdefault("invert scores", "no")
    cells["num correct"] = str(cells["num correct"])
    for column, value in star_limits(int(cells["num correct"])).items():
        cells.setdefault(column, value)
    if scheme == "bands":
        row.update(zip(BANDS, texts["bands"]))
    elif scheme == "per score":
        row.update(zip(OLD_SCHEME_SCORES, texts["rest"]))
    if is_assessment:
        cells.setdefault("as show feedback", "yes")
        row["as msg no feedback"] = texts["no feedback"]
        row.update(SCALE_COLOURS)
    if options:
        labels = texts[options]
        cells["as num options"] = str(len(labels))
        row.update(zip(QUIZ_OPTIONS, labels))
        row.update(zip(QUIZ_ICONS, icons))
    row.update(cells)
    unknown = set(row) - set(LEVEL_COLUMNS)
    if unknown:
        raise ValueError(f"level {number}: unknown columns {sorted(unknown)}")
    return [row.get(column, "") for column in LEVEL_COLUMNS]


def level_rows(lang):
    return [level_row(n, level, lang) for n, level in enumerate(LEVELS, start=1)]
