// The screens' counted texts take the word form the number asks for; templates split around a styled value.
import { describe, expect, it } from 'vitest';
import { LOCALES, type Locale } from '@/rules/types';
import { around, TODAY_TEXT } from '@/screens/today/texts';

describe('counted texts', () => {
  const streak: [Locale, number, string][] = [
    ['en', 1, '1-day streak'], ['en', 12, '12-day streak'],
    ['ru', 1, '1 день подряд'], ['ru', 3, '3 дня подряд'], ['ru', 11, '11 дней подряд'], ['ru', 21, '21 день подряд'], ['ru', 25, '25 дней подряд'],
    ['uk', 2, '2 дні поспіль'], ['uk', 5, '5 днів поспіль'], ['uk', 14, '14 днів поспіль'],
    ['ro', 1, 'Serie de 1 zi'], ['ro', 7, 'Serie de 7 zile'], ['ro', 20, 'Serie de 20 de zile'], ['ro', 102, 'Serie de 102 zile'],
    ['de', 1, '1 Tag in Folge'], ['de', 4, '4 Tage in Folge'],
    ['fr', 1, 'Série de 1 jour'], ['fr', 2, 'Série de 2 jours'],
    ['es', 1, 'Racha de 1 día'], ['es', 9, 'Racha de 9 días'],
  ];
  it.each(streak)('%s streak of %d → %s', (loc, n, out) => {
    expect(TODAY_TEXT[loc].streak(n)).toBe(out);
  });

  const coins: [Locale, number, string][] = [
    ['en', 1, '+10 XP · +1 coin'], ['en', 3, '+10 XP · +3 coins'],
    ['ru', 1, '+10 XP · +1 монета'], ['ru', 2, '+10 XP · +2 монеты'], ['ru', 5, '+10 XP · +5 монет'],
    ['uk', 22, '+10 XP · +22 монети'], ['ro', 1, '+10 XP · +1 monedă'], ['ro', 3, '+10 XP · +3 monede'], ['ro', 40, '+10 XP · +40 de monede'],
    ['de', 1, '+10 XP · +1 Münze'], ['de', 2, '+10 XP · +2 Münzen'], ['fr', 5, '+10 XP · +5 pièces'], ['es', 1, '+10 XP · +1 moneda'],
  ];
  it.each(coins)('%s quest reward with %d coins → %s', (loc, n, out) => {
    expect(TODAY_TEXT[loc].xpAndCoins('+10 XP', n)).toBe(out);
  });
});

describe('templates around a styled value', () => {
  it('splits every locale\'s sentence at its placeholder, wherever the language puts it', () => {
    expect(around(TODAY_TEXT.en.xpLeftToday, 'xp')).toEqual(['', ' left today']);
    expect(around(TODAY_TEXT.de.xpLeftToday, 'xp')).toEqual(['Heute noch ', '']);
    expect(around(TODAY_TEXT.ru.pressToAdd, 'key')).toEqual(['Нажмите ', ', чтобы добавить']);
    for (const loc of LOCALES) {
      for (const [k, key] of [['xpLeftToday', 'xp'], ['xpLeftShort', 'xp'], ['pressToAdd', 'key']] as const) {
        const [before, after] = around(TODAY_TEXT[loc][k], key);
        expect(before + `{${key}}` + after, `${loc}.${k}`).toBe(TODAY_TEXT[loc][k]);
      }
    }
  });
  it('leaves a template without the placeholder whole', () => {
    expect(around('Nothing to fill', 'xp')).toEqual(['Nothing to fill', '']);
  });
});
