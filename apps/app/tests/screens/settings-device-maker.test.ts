// The maker of the reminders section's phone row, read from user agents as phones send them.
import { describe, expect, it } from 'vitest';
import { deviceMaker, listedMaker } from '@/screens/settings/deviceMaker';

const android = (model: string) => `Mozilla/5.0 (Linux; Android 13; ${model}) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Mobile Safari/537.36`;

describe('the phone maker', () => {
  it.each([
    [android('SM-S918B'), 'Samsung'],
    [android('2201116SG'), 'Xiaomi'],
    [android('CPH2207'), 'OPPO'],
    [android('IN2013'), 'OnePlus'],
    [android('ELS-NX9'), 'Huawei'],
    [android('RMX3630'), 'Realme'],
    // Not on the list, or not named at all (a reduced agent string, an iPhone, a desktop).
    [android('Pixel 7'), null],
    [android('K'), null],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Mobile/15E148 Safari/604.1', null],
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36', null],
  ])('%s names %s', async (ua, maker) => {
    expect(await deviceMaker(ua)).toBe(maker);
  });

  it('compares in lower case and keeps the name as the device gives it', () => {
    expect([listedMaker('HONOR'), listedMaker('iQOO'), listedMaker('vivo'), listedMaker('Google'), listedMaker(undefined)]).toEqual(['HONOR', 'iQOO', 'vivo', null, null]);
  });
});
