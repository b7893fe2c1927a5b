// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DbErrorScreen } from '@/chrome/DbErrorScreen';
import { errorDetail } from '@/db/storage-guards';

vi.mock('react-native-svg', () => import('../components/svgStub'));
afterEach(cleanup);

describe('database-error screen', () => {
  it('words a failed write as a failed write, with the host text once', () => {
    // The host's answer reaches the page as the message and as its cause.
    const detail = errorDetail(new Error('attempt to write a readonly database', { cause: 'attempt to write a readonly database' }));
    render(<DbErrorScreen kind="write-failed" detail={detail} locale="en" />);
    const body = document.body.textContent ?? '';
    expect(body).toContain('could not save your latest change');
    expect(body).toContain('Nothing you did before is lost');
    expect(body).not.toContain('could not open');
    expect(body.split('attempt to write a readonly database')).toHaveLength(2);
    expect(screen.getByRole('button', { name: 'Try again' })).toBeTruthy();
  });

  it('keeps the open failure\'s own words', () => {
    render(<DbErrorScreen kind="unknown" detail="file is not a database" locale="de" />);
    const body = document.body.textContent ?? '';
    expect(body).toContain('konnte seine lokale Datenbank nicht öffnen');
    expect(body).toContain('file is not a database');
  });
});
