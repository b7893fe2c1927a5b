// The account's encrypted rows as the backend keeps them, and the reads of them: pages by
// sequence number (pull, key rotation) and a list of sequence numbers (the pull's retries).
import { backendError } from './errors';
import { supabase } from './session';

export interface CloudRow {
  seq: number;
  user_id: string;
  table_name: string;
  id: string;
  updated_at: string;
  deleted_at: string | null;
  ciphertext: string;
}

export const CLOUD_PAGE = 500;
/** Sequence numbers per read: a list of 200 keeps the request address near 3 KB. */
export const SEQ_CHUNK = 200;

/** The rows after a sequence number, in order, at most `limit`. */
export async function readCloudPage(after: number, limit = CLOUD_PAGE): Promise<CloudRow[]> {
  const { data, error } = await supabase().from('sync_rows').select('*').gt('seq', after).order('seq', { ascending: true }).limit(limit);
  if (error) throw backendError(error);
  return (data ?? []) as CloudRow[];
}

/** The rows of the given sequence numbers, read in bounded requests, in sequence order. */
export async function readCloudRowsBySeq(seqs: number[]): Promise<CloudRow[]> {
  const rows: CloudRow[] = [];
  for (let i = 0; i < seqs.length; i += SEQ_CHUNK) {
    const { data, error } = await supabase().from('sync_rows').select('*').in('seq', seqs.slice(i, i + SEQ_CHUNK));
    if (error) throw new Error(`pull retry failed: ${error.message}`);
    rows.push(...((data ?? []) as CloudRow[]));
  }
  return rows.sort((a, b) => a.seq - b.seq);
}
