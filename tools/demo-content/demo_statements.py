"""The statement banks of the demo: per topic, unhelpful (negative) and helpful (positive) thoughts.

English rows give one text per half (the female form equals the male one). Hebrew rows give the male
and the female form, which differ wherever the grammar does. An empty half is not played; the
assessment topics use that for one-sided questionnaires.
"""

STATEMENT_COLUMNS = ["module", "language", "topic", "negative male", "negative female", "positive male", "positive female"]
MODULE = "demo"

# topic: [(negative, positive), ...]
EN = {
    "work": [
        ("I always mess things up at work.", "I can learn from a mistake at work."),
        ("My boss thinks I am useless.", "I can ask my boss what went well."),
        ("If I ask for help, they will think I am weak.", "Asking for help is part of good work."),
        ("I have to finish everything today.", "I can do one task at a time."),
        ("Everyone at work is better than me.", "I bring my own strengths to the team."),
        ("One bad meeting ruins my whole week.", "One hard meeting is only a small part of my week."),
    ],
    "study": [
        ("I am sure I will fail this exam.", "I can prepare a little every day."),
        ("I am too slow to learn this.", "Learning takes time, and I am getting there."),
        ("If I don't get it now, I never will.", "I can ask a question when I am stuck."),
        ("My grades show how worthless I am.", "A grade is feedback, not my worth."),
        ("Everyone else finds this easy.", "Many people find this hard, and that is okay."),
        ("There is no point in even starting.", "Starting with ten minutes is enough."),
    ],
    "family": [
        ("I always let my family down.", "I can show my family I care in small ways."),
        ("We will never get along.", "We can have good moments together."),
        ("It is my fault when there is a fight at home.", "Arguments happen in every family."),
        ("My parents don't understand me at all.", "I can tell my family how I feel."),
        ("I have to make everyone at home happy.", "I can care for my family and for myself."),
        ("Family dinners always stress me out.", "I can enjoy a calm moment at the table."),
    ],
    "friends": [
        ("Nobody really wants to spend time with me.", "My friends enjoy being with me."),
        ("If they don't answer, they must be angry at me.", "They may just be busy right now."),
        ("I am boring to talk to.", "I have things worth sharing."),
        ("I will say something silly and everyone will laugh.", "Everyone says awkward things sometimes."),
        ("Real friends never let you down.", "Good friends make mistakes too, just like me."),
        ("It is too late for me to make new friends.", "I can meet new people at any age."),
    ],
    "body": [
        ("I hate the way I look.", "My body does a lot for me every day."),
        ("I am too tired to move at all.", "A short walk can give me some energy."),
        ("Everyone is looking at my body.", "Most people are busy with their own day."),
        ("I will never be fit.", "Every bit of movement counts."),
        ("One unhealthy meal ruins everything.", "I can make the next meal a good one."),
        ("I am weak.", "I am getting stronger step by step."),
    ],
    "sleep": [
        ("I will never fall asleep tonight.", "Resting with my eyes closed is good for me too."),
        ("A bad night means a ruined day.", "I can get through the day after a short night."),
        ("I must stop thinking right now.", "I can let my thoughts come and go."),
        ("Something is wrong with me because I can't sleep.", "Many people have nights like this."),
        ("Without eight hours of sleep I can't cope.", "I can manage one day with less sleep."),
        ("Lying awake is a waste of time.", "I can use the quiet to breathe slowly."),
    ],
    "future": [
        ("Nothing good is waiting for me.", "Good things can still happen to me."),
        ("I will never reach my goals.", "Small steps bring me closer to my goals."),
        ("If I fail once, it is all over.", "I can try again in a new way."),
        ("Everything is going to go wrong.", "I can handle what comes, one day at a time."),
        ("I am too old to change.", "I can change at any age."),
        ("I have no control over my life.", "I choose my next small step."),
    ],
    "self-worth": [
        ("I am not good enough.", "I am good enough as I am."),
        ("I don't deserve to be happy.", "I deserve kindness, also from myself."),
        ("I never do anything right.", "I do many things right every day."),
        ("Other people matter more than me.", "My needs matter too."),
        ("I am a failure.", "I am still learning, and that is okay."),
        ("If I am not perfect, I am worthless.", "I can be proud when I do my best."),
    ],
    "mood": [
        ("This feeling will never go away.", "Feelings come and go, and this one will pass too."),
        ("I should not feel sad.", "It is okay to feel sad sometimes."),
        ("Everything is terrible today.", "Some parts of today were okay."),
        ("I can't stand this feeling.", "I can make room for this feeling."),
        ("Nobody could understand how I feel.", "I can share how I feel with someone I trust."),
        ("A bad mood means a bad day.", "My mood can change as the day goes on."),
    ],
    "calm": [
        ("I can never relax.", "I can slow down my breathing right now."),
        ("I must be busy all the time.", "It is okay to rest for a while."),
        ("If I stop worrying, something bad will happen.", "Even if I worry less, I will be okay."),
        ("My thoughts are out of control.", "I can notice my thoughts and let them pass."),
        ("I have no time for myself.", "I deserve a few quiet minutes."),
        ("Calm is for other people.", "I can find a calm moment, even today."),
    ],
    # Assessment topics: every statement of these is scored.
    "wellbeing check": [
        ("I feel hopeless about my days.", "I feel hopeful about the days ahead."),
        ("I feel alone most of the time.", "I feel close to the people around me."),
        ("I find it hard to enjoy anything.", "I enjoy small things during my day."),
        ("I feel tense most of the day.", "I feel relaxed for parts of my day."),
    ],
    "daily check": [
        ("", "Today I felt calm."),
        ("", "Today I did something I enjoyed."),
        ("", "Today I was kind to myself."),
        ("", "Today I talked with someone I like."),
    ],
    "rest check": [
        ("I feel tired all day long.", ""),
        ("", "I wake up feeling rested."),
        ("", "I take short breaks when I need them."),
    ],
}

# topic: [(negative male, negative female, positive male, positive female), ...]
HE = {
    "work": [
        ("אני תמיד הורס הכול בעבודה.", "אני תמיד הורסת הכול בעבודה.", "אני יכול ללמוד מטעות בעבודה.", "אני יכולה ללמוד מטעות בעבודה."),
        ("הבוס שלי חושב שאני חסר תועלת.", "הבוס שלי חושב שאני חסרת תועלת.", "אני יכול לשאול את הבוס מה הצליח.", "אני יכולה לשאול את הבוס מה הצליח."),
        ("אם אבקש עזרה, יחשבו שאני חלש.", "אם אבקש עזרה, יחשבו שאני חלשה.", "מותר לי לבקש עזרה כשאני צריך.", "מותר לי לבקש עזרה כשאני צריכה."),
        ("אני חייב לסיים הכול היום.", "אני חייבת לסיים הכול היום.", "אני יכול לעשות משימה אחת בכל פעם.", "אני יכולה לעשות משימה אחת בכל פעם."),
        ("כולם בעבודה טובים ממני.", "כולם בעבודה טובים ממני.", "אני מביא לצוות את החוזקות שלי.", "אני מביאה לצוות את החוזקות שלי."),
        ("פגישה אחת רעה הורסת לי את כל השבוע.", "פגישה אחת רעה הורסת לי את כל השבוע.", "פגישה קשה היא רק חלק קטן מהשבוע שלי.", "פגישה קשה היא רק חלק קטן מהשבוע שלי."),
    ],
    "study": [
        ("אני בטוח שאכשל במבחן הזה.", "אני בטוחה שאכשל במבחן הזה.", "אני יכול להתכונן קצת בכל יום.", "אני יכולה להתכונן קצת בכל יום."),
        ("אני איטי מדי בשביל ללמוד את זה.", "אני איטית מדי בשביל ללמוד את זה.", "למידה לוקחת זמן, ואני מתקדם.", "למידה לוקחת זמן, ואני מתקדמת."),
        ("אם אני לא מבין את זה עכשיו, לא אבין לעולם.", "אם אני לא מבינה את זה עכשיו, לא אבין לעולם.", "אני יכול לשאול שאלה כשאני תקוע.", "אני יכולה לשאול שאלה כשאני תקועה."),
        ("הציונים שלי מראים שאני שווה כלום.", "הציונים שלי מראים שאני שווה כלום.", "ציון הוא משוב, לא הערך שלי.", "ציון הוא משוב, לא הערך שלי."),
        ("לכל האחרים זה קל.", "לכל האחרים זה קל.", "לאנשים רבים זה קשה, וזה בסדר.", "לאנשים רבים זה קשה, וזה בסדר."),
        ("אין בכלל טעם להתחיל.", "אין בכלל טעם להתחיל.", "מספיק שאתחיל בעשר דקות.", "מספיק שאתחיל בעשר דקות."),
    ],
    "family": [
        ("אני תמיד מאכזב את המשפחה שלי.", "אני תמיד מאכזבת את המשפחה שלי.", "אני יכול להראות אכפתיות בדרכים קטנות.", "אני יכולה להראות אכפתיות בדרכים קטנות."),
        ("לעולם לא נסתדר ביחד.", "לעולם לא נסתדר ביחד.", "יכולים להיות לנו רגעים טובים יחד.", "יכולים להיות לנו רגעים טובים יחד."),
        ("זו אשמתי כשיש ריב בבית.", "זו אשמתי כשיש ריב בבית.", "ויכוחים קורים בכל משפחה.", "ויכוחים קורים בכל משפחה."),
        ("ההורים שלי לא מבינים אותי בכלל.", "ההורים שלי לא מבינים אותי בכלל.", "אני יכול לספר למשפחה מה אני מרגיש.", "אני יכולה לספר למשפחה מה אני מרגישה."),
        ("אני חייב לשמח את כולם בבית.", "אני חייבת לשמח את כולם בבית.", "אני יכול לדאוג למשפחה וגם לעצמי.", "אני יכולה לדאוג למשפחה וגם לעצמי."),
        ("ארוחות משפחתיות תמיד מלחיצות אותי.", "ארוחות משפחתיות תמיד מלחיצות אותי.", "אני יכול ליהנות מרגע רגוע ליד השולחן.", "אני יכולה ליהנות מרגע רגוע ליד השולחן."),
    ],
    "friends": [
        ("אף אחד לא באמת רוצה לבלות איתי.", "אף אחד לא באמת רוצה לבלות איתי.", "לחברים שלי כיף להיות איתי.", "לחברים שלי כיף להיות איתי."),
        ("אם הם לא עונים, הם בטח כועסים עליי.", "אם הם לא עונים, הם בטח כועסים עליי.", "אולי הם פשוט עסוקים עכשיו.", "אולי הם פשוט עסוקים עכשיו."),
        ("אני משעמם בשיחה.", "אני משעממת בשיחה.", "יש לי דברים ששווה לשתף.", "יש לי דברים ששווה לשתף."),
        ("אגיד משהו טיפשי וכולם יצחקו.", "אגיד משהו טיפשי וכולם יצחקו.", "כולם אומרים לפעמים דברים מביכים.", "כולם אומרים לפעמים דברים מביכים."),
        ("חברים אמיתיים אף פעם לא מאכזבים.", "חברים אמיתיים אף פעם לא מאכזבים.", "גם חברים טובים טועים, בדיוק כמוני.", "גם חברים טובים טועים, בדיוק כמוני."),
        ("מאוחר מדי בשבילי להכיר חברים חדשים.", "מאוחר מדי בשבילי להכיר חברים חדשים.", "אני יכול להכיר אנשים חדשים בכל גיל.", "אני יכולה להכיר אנשים חדשים בכל גיל."),
    ],
    "body": [
        ("אני שונא את איך שאני נראה.", "אני שונאת את איך שאני נראית.", "הגוף שלי עושה בשבילי המון בכל יום.", "הגוף שלי עושה בשבילי המון בכל יום."),
        ("אני עייף מדי בשביל לזוז.", "אני עייפה מדי בשביל לזוז.", "הליכה קצרה יכולה לתת לי אנרגיה.", "הליכה קצרה יכולה לתת לי אנרגיה."),
        ("כולם מסתכלים על הגוף שלי.", "כולם מסתכלים על הגוף שלי.", "רוב האנשים עסוקים ביום שלהם.", "רוב האנשים עסוקים ביום שלהם."),
        ("לעולם לא אהיה בכושר.", "לעולם לא אהיה בכושר.", "כל תנועה קטנה נחשבת.", "כל תנועה קטנה נחשבת."),
        ("ארוחה לא בריאה אחת הורסת הכול.", "ארוחה לא בריאה אחת הורסת הכול.", "אני יכול לבחור שהארוחה הבאה תהיה טובה.", "אני יכולה לבחור שהארוחה הבאה תהיה טובה."),
        ("אני חלש.", "אני חלשה.", "אני מתחזק צעד אחר צעד.", "אני מתחזקת צעד אחר צעד."),
    ],
    "sleep": [
        ("לעולם לא אירדם הלילה.", "לעולם לא אירדם הלילה.", "גם מנוחה בעיניים עצומות טובה לי.", "גם מנוחה בעיניים עצומות טובה לי."),
        ("לילה רע אומר יום הרוס.", "לילה רע אומר יום הרוס.", "אני מסוגל לעבור את היום גם אחרי לילה קצר.", "אני מסוגלת לעבור את היום גם אחרי לילה קצר."),
        ("אני חייב להפסיק לחשוב עכשיו.", "אני חייבת להפסיק לחשוב עכשיו.", "אני יכול לתת למחשבות לבוא וללכת.", "אני יכולה לתת למחשבות לבוא וללכת."),
        ("משהו לא בסדר איתי כי אני לא נרדם.", "משהו לא בסדר איתי כי אני לא נרדמת.", "להרבה אנשים יש לילות כאלה.", "להרבה אנשים יש לילות כאלה."),
        ("בלי שמונה שעות שינה אני לא מתפקד.", "בלי שמונה שעות שינה אני לא מתפקדת.", "אני מסוגל להסתדר יום אחד עם פחות שינה.", "אני מסוגלת להסתדר יום אחד עם פחות שינה."),
        ("לשכב ער זה בזבוז זמן.", "לשכב ערה זה בזבוז זמן.", "אני יכול לנצל את השקט כדי לנשום לאט.", "אני יכולה לנצל את השקט כדי לנשום לאט."),
    ],
    "future": [
        ("שום דבר טוב לא מחכה לי.", "שום דבר טוב לא מחכה לי.", "דברים טובים עוד יכולים לקרות לי.", "דברים טובים עוד יכולים לקרות לי."),
        ("לעולם לא אגיע למטרות שלי.", "לעולם לא אגיע למטרות שלי.", "צעדים קטנים מקרבים אותי למטרות שלי.", "צעדים קטנים מקרבים אותי למטרות שלי."),
        ("אם אכשל פעם אחת, הכול נגמר.", "אם אכשל פעם אחת, הכול נגמר.", "אני יכול לנסות שוב בדרך חדשה.", "אני יכולה לנסות שוב בדרך חדשה."),
        ("הכול הולך להשתבש.", "הכול הולך להשתבש.", "אני מסוגל להתמודד עם מה שיבוא, יום אחרי יום.", "אני מסוגלת להתמודד עם מה שיבוא, יום אחרי יום."),
        ("אני זקן מדי בשביל להשתנות.", "אני זקנה מדי בשביל להשתנות.", "אני יכול להשתנות בכל גיל.", "אני יכולה להשתנות בכל גיל."),
        ("אין לי שליטה על החיים שלי.", "אין לי שליטה על החיים שלי.", "אני בוחר את הצעד הקטן הבא שלי.", "אני בוחרת את הצעד הקטן הבא שלי."),
    ],
    "self-worth": [
        ("אני לא מספיק טוב.", "אני לא מספיק טובה.", "אני טוב מספיק כמו שאני.", "אני טובה מספיק כמו שאני."),
        ("לא מגיע לי להיות מאושר.", "לא מגיע לי להיות מאושרת.", "מגיע לי יחס טוב, גם מעצמי.", "מגיע לי יחס טוב, גם מעצמי."),
        ("אני אף פעם לא עושה שום דבר נכון.", "אני אף פעם לא עושה שום דבר נכון.", "אני עושה הרבה דברים נכון בכל יום.", "אני עושה הרבה דברים נכון בכל יום."),
        ("אנשים אחרים חשובים יותר ממני.", "אנשים אחרים חשובים יותר ממני.", "גם הצרכים שלי חשובים.", "גם הצרכים שלי חשובים."),
        ("אני כישלון.", "אני כישלון.", "אני עדיין לומד, וזה בסדר.", "אני עדיין לומדת, וזה בסדר."),
        ("אם אני לא מושלם, אני חסר ערך.", "אם אני לא מושלמת, אני חסרת ערך.", "אני יכול להיות גאה כשאני עושה כמיטב יכולתי.", "אני יכולה להיות גאה כשאני עושה כמיטב יכולתי."),
    ],
    "mood": [
        ("ההרגשה הזאת לא תעבור לעולם.", "ההרגשה הזאת לא תעבור לעולם.", "רגשות באים והולכים, וגם זה יעבור.", "רגשות באים והולכים, וגם זה יעבור."),
        ("אסור לי להרגיש עצוב.", "אסור לי להרגיש עצובה.", "זה בסדר להיות עצוב לפעמים.", "זה בסדר להיות עצובה לפעמים."),
        ("הכול נורא היום.", "הכול נורא היום.", "חלקים מהיום היו בסדר.", "חלקים מהיום היו בסדר."),
        ("אני לא מסוגל לסבול את ההרגשה הזאת.", "אני לא מסוגלת לסבול את ההרגשה הזאת.", "אני יכול לפנות מקום להרגשה הזאת.", "אני יכולה לפנות מקום להרגשה הזאת."),
        ("אף אחד לא יבין מה אני מרגיש.", "אף אחד לא יבין מה אני מרגישה.", "אני יכול לשתף מישהו שאני סומך עליו.", "אני יכולה לשתף מישהו שאני סומכת עליו."),
        ("מצב רוח רע אומר יום רע.", "מצב רוח רע אומר יום רע.", "מצב הרוח שלי יכול להשתנות במהלך היום.", "מצב הרוח שלי יכול להשתנות במהלך היום."),
    ],
    "calm": [
        ("אני אף פעם לא מצליח להירגע.", "אני אף פעם לא מצליחה להירגע.", "אני יכול להאט את הנשימה עכשיו.", "אני יכולה להאט את הנשימה עכשיו."),
        ("אני חייב להיות עסוק כל הזמן.", "אני חייבת להיות עסוקה כל הזמן.", "זה בסדר לנוח קצת.", "זה בסדר לנוח קצת."),
        ("אם אפסיק לדאוג, יקרה משהו רע.", "אם אפסיק לדאוג, יקרה משהו רע.", "גם אם אדאג פחות, אהיה בסדר.", "גם אם אדאג פחות, אהיה בסדר."),
        ("המחשבות שלי יצאו משליטה.", "המחשבות שלי יצאו משליטה.", "אני מסוגל לשים לב למחשבות ולתת להן לחלוף.", "אני מסוגלת לשים לב למחשבות ולתת להן לחלוף."),
        ("אין לי זמן לעצמי.", "אין לי זמן לעצמי.", "מגיעות לי כמה דקות של שקט.", "מגיעות לי כמה דקות של שקט."),
        ("רוגע זה בשביל אנשים אחרים.", "רוגע זה בשביל אנשים אחרים.", "אני יכול למצוא רגע של רוגע, גם היום.", "אני יכולה למצוא רגע של רוגע, גם היום."),
    ],
    "wellbeing check": [
        ("אני מרגיש חסר תקווה לגבי הימים שלי.", "אני מרגישה חסרת תקווה לגבי הימים שלי.", "אני מרגיש תקווה לגבי הימים הבאים.", "אני מרגישה תקווה לגבי הימים הבאים."),
        ("אני מרגיש לבד רוב הזמן.", "אני מרגישה לבד רוב הזמן.", "אני מרגיש קרוב לאנשים סביבי.", "אני מרגישה קרובה לאנשים סביבי."),
        ("קשה לי ליהנות מכל דבר.", "קשה לי ליהנות מכל דבר.", "אני נהנה מדברים קטנים במהלך היום.", "אני נהנית מדברים קטנים במהלך היום."),
        ("אני מתוח רוב היום.", "אני מתוחה רוב היום.", "אני רגוע בחלקים מהיום.", "אני רגועה בחלקים מהיום."),
    ],
    "daily check": [
        ("", "", "היום הרגשתי רגוע.", "היום הרגשתי רגועה."),
        ("", "", "היום עשיתי משהו שנהניתי ממנו.", "היום עשיתי משהו שנהניתי ממנו."),
        ("", "", "היום הייתי טוב לעצמי.", "היום הייתי טובה לעצמי."),
        ("", "", "היום דיברתי עם מישהו שאני אוהב.", "היום דיברתי עם מישהו שאני אוהבת."),
    ],
    "rest check": [
        ("אני עייף כל היום.", "אני עייפה כל היום.", "", ""),
        ("", "", "אני מתעורר רענן.", "אני מתעוררת רעננה."),
        ("", "", "אני לוקח הפסקות קצרות כשאני צריך.", "אני לוקחת הפסקות קצרות כשאני צריכה."),
    ],
}


def statement_rows(lang):
    rows = []
    if lang == "en":
        for topic, pairs in EN.items():
            rows += [[MODULE, lang, topic, neg, neg, pos, pos] for neg, pos in pairs]
    else:
        for topic, forms in HE.items():
            rows += [[MODULE, lang, topic, *row] for row in forms]
    return rows
